/*
 * Drives a NumericInputField in a loaded UI with clicks and typing, as a player would. A click
 * starts editing, typed input then goes to the field, and Enter submits the entry or marks it as
 * an error; a press outside ends editing and brings back the value's text. The tests follow this
 * through the field's own state, the Text and the tinted background it controls, the events it
 * raises and its requests for text input.
 */
#include "engine/ui/graphic.h"
#include "engine/ui/numeric_input_field.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/widget_world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace rl::test {
namespace {

using ui::NumericInputField;

TextInput Typed(std::string characters) {
    return {TextInputKind::Characters, std::move(characters)};
}
const TextInput kEnter{TextInputKind::Submit, {}};
const TextInput kBackspace{TextInputKind::Backspace, {}};

// A field of 200 x 50 at (100, 100), whole numbers 0 to 99, holding 10.
class NumericInputFieldTest : public WidgetWorld {
protected:
    void SetUp() override {
        // The folder must exist first, as copy_file does not create it, and the font must be in
        // place before Load reads the element that names it.
        std::filesystem::create_directories(folder.Root() / "fonts");
        std::filesystem::copy_file(std::filesystem::path(RIDGELINE_CONTENT_DIR) / "fonts/DejaVuSans-Bold.ttf",
                                   folder.Root() / "fonts/DejaVuSans-Bold.ttf");
        // The references tie the parts together by id: the image is the graphic that takes the
        // error colour, and the child's Text shows the entry.
        Load(ElementJson("Field", 100, 100, 200, 50,
                         R"({"type": "UiImage", "id": "background"}, {"type": "NumericInputField", "fields": {
                         "_minValue": 0, "_maxValue": 99, "_value": 10, "_targetGraphic": {"ref": "background"},
                         "_errorColor": "#FF0000", "_textComponent": {"ref": "digits"}}})",
                         ElementJson("Digits", 0, 0, 200, 50, R"({"type": "Text", "id": "digits", "fields": {
                         "_font": {"asset": "fonts/DejaVuSans-Bold.ttf"}, "_fontSize": 30}})")));
        field = &Find<NumericInputField>("Field");
        // Both events write to the same list, so the tests can check their order as well as their
        // number.
        field->Submitted().Subscribe(
            [this](double value) { events.push_back("submitted " + std::to_string(int(value))); });
        field->ValueChanged().Subscribe(
            [this](double value) { events.push_back("changed " + std::to_string(int(value))); });
    }
    const std::string& Shown() { return Find<ui::Text>("Digits").GetText(); }
    // The tint is compared with the error colour set in the JSON, #FF0000 at full alpha.
    bool ShowsError() { return Find<ui::Graphic>("Field").Tint() == Color{1, 0, 0, 1}; }

    NumericInputField* field = nullptr;
    std::vector<std::string> events;
};

TEST_F(NumericInputFieldTest, TypingAfterAClickAndEnterSubmitOnce) {
    Type({Typed("5"), kEnter});
    EXPECT_EQ(field->Text(), "10") << "not editing: typing goes elsewhere";
    // The field covers (100, 100) to (300, 150), so this point lies inside it.
    Click(Screen(150, 125));
    ASSERT_TRUE(field->IsEditing());
    // Two backspaces clear the 10 and the x is dropped, which leaves 42. Enter ends editing, so
    // the 7 in the same batch finds no field to go to.
    Type({kBackspace, kBackspace, Typed("4x2"), kEnter, Typed("7")});
    EXPECT_DOUBLE_EQ(field->Value(), 42);
    EXPECT_EQ(field->Text(), "42") << "what comes after Enter is not taken";
    EXPECT_FALSE(field->IsEditing());
    EXPECT_EQ(events, (std::vector<std::string>{"submitted 42", "changed 42"}));
    Click(Screen(150, 125));
    // Enter on an untouched entry submits the value again but does not report a change.
    Type({kEnter});
    EXPECT_EQ(events, (std::vector<std::string>{"submitted 42", "changed 42", "submitted 42"}))
        << "no change";
}

TEST_F(NumericInputFieldTest, AnInvalidEntryShowsItsErrorAndNeverCrashes) {
    // The characters a whole number cannot have are dropped first, and what is left must still be
    // refused: nan leaves nothing, 1e999 leaves 1999, and -0.5 leaves -05, which is below 0.
    const std::vector<std::string> hostile = {
        std::string(100000, '9'), "-", "\xff\xfe\x80", "1e999", "nan", "-0.5"};
    for (const std::string& text : hostile) {
        SCOPED_TRACE(text.substr(0, 10));
        Click(Screen(150, 125));
        // The text 10 has two characters; the third backspace meets an empty text and must do no
        // harm.
        Type({kBackspace, kBackspace, kBackspace, Typed(text), kEnter});
        EXPECT_DOUBLE_EQ(field->Value(), 10);
        EXPECT_LE(field->Text().size(), 32u);
        EXPECT_TRUE(field->HasError());
        EXPECT_TRUE(ShowsError());
        EXPECT_TRUE(field->IsEditing()) << "left to be mended";
        EXPECT_FALSE(field->ErrorMessage().empty());
        // This also puts the 10 back for the next entry to start from.
        Click(Screen(700, 500)); // outside: editing ends, the value's text is back
        EXPECT_FALSE(field->IsEditing());
        EXPECT_EQ(field->Text(), "10");
        EXPECT_FALSE(ShowsError());
    }
    // Neither a refused entry nor leaving the field raises an event.
    EXPECT_TRUE(events.empty());
    Click(Screen(150, 125));
    Type({kBackspace, kBackspace, Typed("100"), kEnter});
    EXPECT_TRUE(field->HasError());
    EXPECT_EQ(field->ErrorMessage(), "above 99");
    // The backspace turns 100 into 10, which is in range, so Enter accepts it and clears the
    // error.
    Type({kBackspace, kEnter});
    EXPECT_FALSE(field->HasError());
    EXPECT_FALSE(ShowsError());
    EXPECT_DOUBLE_EQ(field->Value(), 10) << "10 again";
    field->SetInteractable(false);
    Click(Screen(150, 125));
    EXPECT_FALSE(field->IsEditing()) << "not interactable";
}

// The field's Text shows what it holds: the value's text, each entry as typed, and the value again
// when editing ends without one.
TEST_F(NumericInputFieldTest, ItsTextShowsTheValueOrTheEntryAsTyped) {
    struct Step {
        std::function<void()> act;
        const char* shown;
    };
    // The steps act on one field in turn, each starting from what the last one left, so their
    // order matters.
    const Step steps[] = {
        {[] {}, "10"},
        {[this] { Click(Screen(150, 125)); }, "10"},
        {[this] { Type({kBackspace}); }, "1"},
        {[this] { Type({Typed("2")}); }, "12"},
        {[this] {
             Type({Typed("3"), kEnter});
         },
         "123"}, // refused: kept to be mended
        {[this] {
             // 123 becomes 12, which Enter accepts as the new value.
             Type({kBackspace, kEnter});
         },
         "12"},
        {[this] { field->SetValue(250); }, "99"},
        {[this] {
             Click(Screen(150, 125));
             // 99 loses its last digit and gains a 0. The 90 is not submitted, so the press
             // outside in the next step brings back 99.
             Type({kBackspace, Typed("0")});
         },
         "90"},
        {[this] { Click(Screen(900, 600)); }, "99"}, // a press outside puts the value back
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        steps[i].act();
        EXPECT_EQ(Shown(), steps[i].shown);
        EXPECT_EQ(Shown(), field->Text());
    }
}

TEST_F(NumericInputFieldTest, AsksForTypingOnlyWhileEditing) {
    // Each case ends editing in another way. The one that destroys the field must stay last, since
    // the loop uses the field's pointer at the start of each round.
    const struct {
        const char* name;
        std::function<void()> end;
    } cases[] = {
        {"Enter", [&] { Type({kEnter}); }},
        {"a press outside", [&] { Click(Screen(700, 500)); }},
        {"a value set", [&] { field->SetValue(3); }},
        {"no longer interactable", [&] { field->SetInteractable(false); }},
        {"disabled", [&] { field->SetEnabled(false); }},
        {"destroyed",
         [&] {
             // The object goes at the end of a frame, so one must run before the requests are
             // counted.
             world.Destroy(field->GetGameObject());
             Frames(1);
         }},
    };
    EXPECT_EQ(input->textInputRequests, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what the case before may have switched off, so that the clicks can start editing
        // again.
        field->SetInteractable(true);
        field->SetEnabled(true);
        Click(Screen(150, 125));
        // A click on a field already being edited must not add a second request, which a single
        // ending would leave open.
        Click(Screen(150, 125));
        EXPECT_EQ(input->textInputRequests, 1) << "asked once, however often clicked";
        c.end();
        EXPECT_EQ(input->textInputRequests, 0);
    }
}

} // namespace
} // namespace rl::test
