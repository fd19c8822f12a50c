#pragma once
// The number formats of the game's texts, and no more: positional arguments with an optional
// whole-number format, between literal text.
//
//     FormatText("{0:0}%", {42.6})            -> "43%"
//     FormatText("{0}: {1}$", {"Coins", 250}) -> "Coins: 250$"
//
// `{N}` puts argument N as it is: text unchanged, a number in the fewest digits that read back as
// it ("2.5", "250"). `{N:0}` rounds a number to a whole one, halves away from zero. `{{` and `}}`
// are literal braces. Anything else between braces, an unclosed or unopened brace, an index with no
// argument, or `:0` on a text is a FormatError quoting the format and saying where.

#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace rl::ui {

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FormatArgument {
    template <class N>
    requires std::is_arithmetic_v<N> FormatArgument(N number)
        : value(double(number)) {}
    FormatArgument(std::string text)
        : value(std::move(text)) {}
    FormatArgument(const char* text)
        : value(std::string(text)) {}

    std::variant<double, std::string> value;
};

std::string FormatText(std::string_view format, std::span<const FormatArgument> arguments);
inline std::string FormatText(std::string_view format, std::initializer_list<FormatArgument> arguments) {
    return FormatText(format, std::span<const FormatArgument>(arguments.begin(), arguments.size()));
}

} // namespace rl::ui
