/*
 * Turns typed text into a number within a format's range, and numbers back into text.
 * ParseNumericEntry trims the spaces, checks the shape with WellFormed, converts, and only then
 * compares with the range, so an error names the first step that failed. AcceptsNumericCharacter
 * filters single keystrokes more loosely, since a half-typed entry need not parse yet. No function
 * here keeps state.
 */
#include "engine/ui/numeric_entry.h"

#include <charconv>
#include <cmath>

namespace rl::ui {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    // Some character other than a space is known to exist here, so the second search succeeds: "
    // 12 " has its first at 2 and its last at 3, which gives length 2. Tabs are not trimmed and
    // fail in WellFormed.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The shape of the number before any conversion: from_chars alone would take "inf", "nan" and
// exponents, and a leading '+' nowhere.
bool WellFormed(NumberKind kind, std::string_view text) {
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    std::size_t digits = 0;
    std::size_t points = 0;
    for (char c : text) {
        if (IsDigit(c))
            ++digits;
        else if (c == '.' && kind == NumberKind::Decimal)
            ++points;
        else
            return false;
    }
    // "5." and ".5" pass; "-", "." and "1.2.3" do not.
    return digits > 0 && points <= 1;
}

} // namespace

NumericEntry ParseNumericEntry(const NumericFormat& format, std::string_view text) {
    text = Trimmed(text);
    if (text.empty()) return {NumericEntryError::Empty};
    if (!WellFormed(format.kind, text)) return {NumericEntryError::NotANumber};
    double value = 0.0;
    const char* end = text.data() + text.size();
    if (format.kind == NumberKind::Integer) {
        int64_t whole = 0;
        const auto [ptr, ec] = std::from_chars(text.data(), end, whole);
        // Too many digits for 64 bits, such as twenty nines, is still a number, so it is reported
        // as out of range on the side its sign tells.
        if (ec == std::errc::result_out_of_range)
            return {text.front() == '-' ? NumericEntryError::BelowMin : NumericEntryError::AboveMax};
        if (ec != std::errc() || ptr != end) return {NumericEntryError::NotANumber};
        value = static_cast<double>(whole);
    } else {
        // from_chars takes neither a trailing nor a leading point alone ("5.", ".5" it does take).
        std::string padded(text);
        if (padded.back() == '.') padded.push_back('0');
        const auto [ptr, ec] = std::from_chars(padded.data(), padded.data() + padded.size(), value);
        if (ec == std::errc::result_out_of_range) {
            // Too large, or so small that it rounds to 0 (many zeros after the point): the latter is 0.
            const std::string_view whole = std::string_view(padded).substr(0, padded.find('.'));
            // Only the part before the point decides: a nonzero digit there means the number is
            // too large, while "0." followed by 400 zeros and a 1 has none and reads as 0.
            if (whole.find_first_of("123456789") != std::string_view::npos)
                return {padded.front() == '-' ? NumericEntryError::BelowMin : NumericEntryError::AboveMax};
            value = 0.0;
        } else if (ec != std::errc() || ptr != padded.data() + padded.size()) {
            return {NumericEntryError::NotANumber};
        }
        if (!std::isfinite(value))
            return {value < 0 ? NumericEntryError::BelowMin : NumericEntryError::AboveMax};
    }
    if (value < format.min) return {NumericEntryError::BelowMin};
    if (value > format.max) return {NumericEntryError::AboveMax};
    // Negative zero equals 0.0, so "-0" comes back as plain 0.
    return {NumericEntryError::None, value == 0.0 ? 0.0 : value};
}

bool AcceptsNumericCharacter(const NumericFormat& format, std::string_view text, char character) {
    if (text.size() >= kMaxNumericEntryLength) return false;
    if (IsDigit(character)) return true;
    // A lone "-" is let in although it does not parse yet, because the digits come after it.
    if (character == '-') return text.empty();
    if (character == '.')
        return format.kind == NumberKind::Decimal && text.find('.') == std::string_view::npos;
    return false;
}

std::string FormatNumericValue(const NumericFormat& format, double value) {
    if (!std::isfinite(value)) return "0";
    // Rounding comes before the zero test, since -0.4 rounds to -0.0 and would otherwise show its
    // sign.
    if (format.kind == NumberKind::Integer) value = std::round(value);
    if (value == 0.0) value = 0.0; // no "-0"
    // Fixed, never an exponent: the text must read back through ParseNumericEntry. The largest
    // double has 309 digits before the point.
    char buffer[400];
    // With no precision given, to_chars writes the fewest digits that read back as the same
    // double. The smallest one, 5e-324, takes 326 characters and fits.
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (ec != std::errc()) return "0";
    return std::string(buffer, ptr);
}

std::string DescribeNumericEntryError(const NumericFormat& format, NumericEntryError error) {
    switch (error) {
    case NumericEntryError::None:
        return "";
    case NumericEntryError::Empty:
        return "no number";
    case NumericEntryError::NotANumber:
        return format.kind == NumberKind::Integer ? "not a whole number" : "not a number";
    case NumericEntryError::BelowMin:
        // The bound is written as a decimal whatever the field's kind: a minimum of 0.5 on an
        // integer field reads "below 0.5", where the integer format would round it to 1.
        return "below " + FormatNumericValue({NumberKind::Decimal}, format.min);
    case NumericEntryError::AboveMax:
        return "above " + FormatNumericValue({NumberKind::Decimal}, format.max);
    }
    return "";
}

} // namespace rl::ui
