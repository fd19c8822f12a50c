#pragma once
// Numbers typed into a numeric input field: which characters it takes as they are typed, what the
// entry reads as, and the text a value is shown as. Entries come from a keyboard or any caller, so
// every string is treated as hostile: none crashes, overflows or reads as a number it is not.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rl::ui {

enum class NumberKind : uint8_t { Integer, Decimal };

struct NumericFormat {
    NumberKind kind = NumberKind::Integer;
    double min = -1.0e9;
    double max = 1.0e9;
};

// Longer entries are not typed further: more digits than this say nothing a double can hold.
inline constexpr std::size_t kMaxNumericEntryLength = 32;

enum class NumericEntryError : uint8_t {
    None,
    Empty,
    NotANumber, // stray characters, a sign or point alone, a second point, a point in an integer
    BelowMin,
    AboveMax, // also numbers too large for the kind at all
};

struct NumericEntry {
    NumericEntryError error = NumericEntryError::Empty;
    double value = 0.0; // when error is None
};

// The entry `text` reads as: an optional '-', digits, and for decimals one optional '.' with
// digits on at least one side of it. Surrounding spaces are allowed; nothing else is (no exponent,
// no "inf" or "nan", no thousands separator).
NumericEntry ParseNumericEntry(const NumericFormat& format, std::string_view text);

// Whether `character` may be typed at the end of `text`: digits, a leading '-' and, for decimals,
// one '.'; never past kMaxNumericEntryLength.
bool AcceptsNumericCharacter(const NumericFormat& format, std::string_view text, char character);

// The shortest text that reads back as `value` (whole numbers without a point).
std::string FormatNumericValue(const NumericFormat& format, double value);

// "not a number", "below 0", ...: for the field's error state.
std::string DescribeNumericEntryError(const NumericFormat& format, NumericEntryError error);

} // namespace rl::ui
