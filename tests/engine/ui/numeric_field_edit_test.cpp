/*
 * Checks the editing state of a numeric field without any widget around it. SetNumericFieldValue
 * gives the state its value and text, then ApplyTextInput takes typed characters, a backspace or
 * Enter one at a time and says what came of it. Typing changes the text and its reading; the value
 * changes only when Enter finds an entry it can accept.
 */
#include "engine/ui/numeric_field_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rl::ui {
namespace {

// One input may carry several characters, and each is judged by itself.
TextInput Typed(std::string characters) {
    return {TextInputKind::Characters, std::move(characters)};
}
const TextInput kBackspace{TextInputKind::Backspace, {}};
const TextInput kEnter{TextInputKind::Submit, {}};

TEST(NumericFieldEdit, TypingEditsAndEnterSubmits) {
    const NumericFormat format{NumberKind::Decimal, -10, 10};
    // text, value and error are what the state holds once all the typing has been applied.
    struct Case {
        const char* what;
        std::vector<TextInput> typing;
        std::string text;
        double value;
        bool error;
    };
    // Each case starts from the text 3, which the first backspace usually clears. In a-1.x.5 the
    // letters and the second point are dropped, which leaves -1.5. After a refused 11, a backspace
    // leaves 1, which Enter accepts.
    const Case cases[] = {
        {"digits and a point", {kBackspace, Typed("2.5"), kEnter}, "2.5", 2.5, false},
        {"letters and a second point are not taken",
         {kBackspace, Typed("a-1.x.5"), kEnter},
         "-1.5",
         -1.5,
         false},
        {"backspace deletes the last character", {Typed("7"), kBackspace, kEnter}, "3", 3, false},
        {"backspace on nothing is nothing",
         {kBackspace, kBackspace, kBackspace, Typed("4"), kEnter},
         "4",
         4,
         false},
        {"out of range is refused, the value kept", {kBackspace, Typed("11"), kEnter}, "11", 3, true},
        {"a sign alone is refused", {kBackspace, Typed("-"), kEnter}, "-", 3, true},
        {"nothing is refused", {kBackspace, kEnter}, "", 3, true},
        {"mended after a refusal", {kBackspace, Typed("11"), kEnter, kBackspace, kEnter}, "1", 1, false},
        {"bytes of other characters are not taken",
         {kBackspace,
          Typed("\xef\xbc\x95\xff"
                "5"),
          kEnter},
         "5",
         5,
         false},
    };
    for (const Case& c : cases) {
        NumericFieldEdit edit;
        SetNumericFieldValue(edit, format, 3);
        for (const TextInput& input : c.typing)
            ApplyTextInput(edit, format, input);
        // After a refusal the text stays as typed while the value is still the 3 set above, so the
        // two are compared separately.
        EXPECT_EQ(edit.text, c.text) << c.what;
        EXPECT_DOUBLE_EQ(edit.value, c.value) << c.what;
        EXPECT_EQ(edit.error, c.error) << c.what;
    }
}

TEST(NumericFieldEdit, SaysWhatEachInputDid) {
    const NumericFormat format{NumberKind::Integer, 0, 100};
    NumericFieldEdit edit;
    // Whole numbers are rounded, not cut off: 12.7 becomes 13.
    SetNumericFieldValue(edit, format, 12.7);
    EXPECT_EQ(edit.text, "13");
    // This makes 130, above the maximum of 100. It still counts as an edit; only Enter refuses it.
    EXPECT_EQ(ApplyTextInput(edit, format, Typed("0")), NumericFieldOutcome::Edited);
    EXPECT_EQ(edit.entry.error, NumericEntryError::AboveMax) << "the entry is read as it is typed";
    EXPECT_EQ(ApplyTextInput(edit, format, kEnter), NumericFieldOutcome::Refused);
    EXPECT_EQ(ApplyTextInput(edit, format, kBackspace), NumericFieldOutcome::Edited);
    EXPECT_EQ(ApplyTextInput(edit, format, kEnter), NumericFieldOutcome::Submitted);
    EXPECT_DOUBLE_EQ(edit.value, 13);
    // A huge entry is never longer than the field takes.
    ApplyTextInput(edit, format, Typed(std::string(10000, '9')));
    // The nines fill up what room the 13 left and the rest are dropped, so a long input is cut
    // short, not refused as a whole.
    EXPECT_EQ(edit.text.size(), kMaxNumericEntryLength);
    EXPECT_EQ(ApplyTextInput(edit, format, kEnter), NumericFieldOutcome::Refused);
    SetNumericFieldValue(edit, format, 1e300);
    EXPECT_EQ(edit.text, "100") << "a value set is brought into range";
}

} // namespace
} // namespace rl::ui
