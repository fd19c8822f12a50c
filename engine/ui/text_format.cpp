/*
 * Fills the numbered places of a format string with texts and numbers. FormatText walks the format
 * once, copying literal characters and replacing each `{...}` by its argument, with Shortest or
 * Whole writing the numbers. A malformed format ends in Fail, which throws, so no partial text is
 * returned.
 */
#include "engine/ui/text_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace rl::ui {
namespace {

// `at` is the offset in bytes, from 0, of the brace at fault.
[[noreturn]] void Fail(std::string_view format, std::size_t at, const std::string& problem) {
    throw FormatError("format \"" + std::string(format) + "\" at " + std::to_string(at) + ": " + problem);
}

std::string Shortest(double number) {
    if (number == 0.0) return "0"; // never "-0"
    // The longest shortest form of a double takes 24 characters, so 32 are enough.
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, number);
    return std::string(text, error == std::errc() ? end : text);
}

std::string Whole(double number) {
    // 2.5 gives "3", -2.5 gives "-3" and -0.4 gives "0", without a sign.
    const double rounded = std::round(number); // halves away from zero
    return Shortest(rounded == 0.0 ? 0.0 : rounded);
}

} // namespace

std::string FormatText(std::string_view format, std::span<const FormatArgument> arguments) {
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out += '}';
                ++i;
                continue;
            }
            Fail(format, i, "a '}' that closes no '{' (write '}}' for the brace itself)");
        }
        if (c != '{') {
            out += c;
            continue;
        }
        // Doubled braces are taken before a place is looked for, so "{{0}}" comes out as "{0}".
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        const std::size_t close = format.find('}', i);
        if (close == std::string_view::npos) Fail(format, i, "a '{' that is never closed");
        const std::string_view inside = format.substr(i + 1, close - i - 1);
        // Without a colon, find gives npos and the index is all of `inside`; "0:0" splits into
        // index "0" and style "0".
        const std::string_view index = inside.substr(0, inside.find(':'));
        const std::string_view style =
            index.size() < inside.size() ? inside.substr(index.size() + 1) : std::string_view();
        std::size_t n = 0;
        const auto [end, error] = std::from_chars(index.data(), index.data() + index.size(), n);
        // from_chars stops quietly at the first character that is no digit, so the test of `end`
        // is what refuses "1x". A number too large for size_t sets `error`.
        if (index.empty() || error != std::errc() || end != index.data() + index.size())
            Fail(format, i, "expected an argument number in {" + std::string(inside) + "}");
        if (n >= arguments.size())
            Fail(format, i,
                 "argument " + std::to_string(n) + " asked for, " + std::to_string(arguments.size()) +
                     " given");
        // A shorter index means there was a colon, so "{0:}" is refused for its empty style.
        const bool whole = index.size() < inside.size();
        if (whole && style != "0")
            Fail(format, i, "expected no format or \":0\", found \":" + std::string(style) + "\"");
        if (const auto* number = std::get_if<double>(&arguments[n].value))
            out += whole ? Whole(*number) : Shortest(*number);
        else if (whole)
            Fail(format, i, "\":0\" rounds a number, argument " + std::to_string(n) + " is a text");
        else
            out += std::get<std::string>(arguments[n].value);
        // The loop's own step then moves past the closing brace.
        i = close;
    }
    return out;
}

} // namespace rl::ui
