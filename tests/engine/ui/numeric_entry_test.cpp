/*
 * Checks the functions that turn typed text into a number and back. ParseNumericEntry reads a
 * whole text and gives a value or the reason it was refused, AcceptsNumericCharacter judges one
 * more character against the text so far, and FormatNumericValue writes a value as text. They
 * share a NumericFormat, which holds the kind of number and its range. What the formatter writes
 * must be something the parser takes.
 */
#include "engine/ui/numeric_entry.h"

#include <gtest/gtest.h>

#include <string>

namespace rl::ui {
namespace {

using E = NumericEntryError;

TEST(NumericEntry, ReadsEntriesAndRefusesHostileOnes) {
    const NumericFormat integer{NumberKind::Integer, -100, 100};
    const NumericFormat decimal{NumberKind::Decimal, -100, 100};
    struct Case {
        NumericFormat format;
        std::string text;
        NumericEntryError error;
        double value;
    };
    // Form is judged before range: 1e400 is no number because exponents are not taken, while 26
    // nines are a number above the maximum. The string with a zero byte is given its length, 3,
    // since a plain literal would end at that byte, and is split so that the 2 is not read as part
    // of the escape. A fraction too small for a double reads as 0 without an error.
    const Case cases[] = {
        {integer, "42", E::None, 42},
        {integer, " -7 ", E::None, -7},
        {integer, "-0", E::None, 0},
        {integer, "", E::Empty, 0},
        {integer, "   ", E::Empty, 0},
        {integer, "4.5", E::NotANumber, 0},
        {integer, "-", E::NotANumber, 0},
        {integer, "+5", E::NotANumber, 0},
        {integer, "--5", E::NotANumber, 0},
        {integer, "12abc", E::NotANumber, 0},
        {integer, "1e3", E::NotANumber, 0},
        {integer, "0x10", E::NotANumber, 0},
        {integer, "1 000", E::NotANumber, 0},
        {integer,
         std::string("1\0"
                     "2",
                     3),
         E::NotANumber, 0},
        {integer, "\xc3\xa9", E::NotANumber, 0},
        {integer, "101", E::AboveMax, 0},
        {integer, "-101", E::BelowMin, 0},
        {integer, "99999999999999999999999999", E::AboveMax, 0},
        {integer, "-99999999999999999999999999", E::BelowMin, 0},
        {decimal, "2.5", E::None, 2.5},
        {decimal, "-.5", E::None, -0.5},
        {decimal, "7.", E::None, 7},
        {decimal, ".", E::NotANumber, 0},
        {decimal, "1.2.3", E::NotANumber, 0},
        {decimal, "inf", E::NotANumber, 0},
        {decimal, "nan", E::NotANumber, 0},
        {decimal, "1e400", E::NotANumber, 0},
        {decimal, "100.0001", E::AboveMax, 0},
        {decimal, std::string(400, '9'), E::AboveMax, 0},
        {decimal, "-" + std::string(400, '9') + ".5", E::BelowMin, 0},
        {decimal, "0." + std::string(400, '0') + "1", E::None, 0},
    };
    for (const Case& c : cases) {
        const NumericEntry entry = ParseNumericEntry(c.format, c.text);
        EXPECT_EQ(entry.error, c.error) << '"' << c.text << '"';
        // A refused entry has no value to rely on, so the zeros in those rows are not compared.
        if (c.error == E::None) {
            EXPECT_DOUBLE_EQ(entry.value, c.value) << '"' << c.text << '"';
        }
    }
}

TEST(NumericEntry, TakesOnlyCharactersThatCanMakeANumber) {
    const NumericFormat integer{NumberKind::Integer};
    const NumericFormat decimal{NumberKind::Decimal};
    EXPECT_TRUE(AcceptsNumericCharacter(integer, "12", '3'));
    // The second argument is the text already there: a minus is taken only at its start, and a
    // point only once and only in a decimal.
    EXPECT_TRUE(AcceptsNumericCharacter(integer, "", '-'));
    EXPECT_FALSE(AcceptsNumericCharacter(integer, "1", '-'));
    EXPECT_FALSE(AcceptsNumericCharacter(integer, "1", '.'));
    EXPECT_FALSE(AcceptsNumericCharacter(integer, "1", 'a'));
    EXPECT_FALSE(AcceptsNumericCharacter(integer, "1", '\n'));
    EXPECT_TRUE(AcceptsNumericCharacter(decimal, "1", '.'));
    EXPECT_FALSE(AcceptsNumericCharacter(decimal, "1.2", '.'));
    // A text already at its greatest length takes nothing more, not even a digit.
    EXPECT_FALSE(AcceptsNumericCharacter(integer, std::string(kMaxNumericEntryLength, '1'), '1'));
}

TEST(NumericEntry, FormattedValuesReadBack) {
    // The range is wide enough that no value below is changed by it.
    const NumericFormat integer{NumberKind::Integer, -1e300, 1e300};
    const NumericFormat decimal{NumberKind::Decimal, -1e300, 1e300};
    EXPECT_EQ(FormatNumericValue(integer, 12.6), "13");
    // Rounding -0.2 gives a negative zero, which must be written without its sign.
    EXPECT_EQ(FormatNumericValue(integer, -0.2), "0");
    EXPECT_EQ(FormatNumericValue(decimal, 0.1), "0.1");
    // Written out in full, because the parser would refuse an exponent.
    EXPECT_EQ(FormatNumericValue(decimal, 1e20), "100000000000000000000");
    for (double value : {0.1, -2.75, 1e20, 123456.789, 1e-7}) {
        const NumericEntry back = ParseNumericEntry(decimal, FormatNumericValue(decimal, value));
        EXPECT_EQ(back.error, E::None) << value;
        EXPECT_DOUBLE_EQ(back.value, value);
    }
}

} // namespace
} // namespace rl::ui
