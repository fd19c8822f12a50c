// The number formats of the game's texts, and the errors of malformed ones.

#include "engine/ui/text_format.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace rl::test {
using namespace rl::ui;
namespace {

// A case pairs a format and its arguments with the exact text they must give. Arguments are picked
// by number, so "{1} {0} {1}" with "a" and "b" gives "b a b": one may be used twice and in any
// order. Numbers and texts mix in one list, and a doubled brace stands for a single literal one.
TEST(TextFormatTest, ArgumentsGoWhereTheirNumbersSay) {
    const struct {
        const char* format;
        std::vector<FormatArgument> arguments;
        const char* text;
    } cases[] = {
        {"{0:0}", {42.4}, "42"},
        {"{0:0}", {42.5}, "43"}, // halves away from zero
        {"{0:0}", {-42.5}, "-43"},
        {"{0:0}", {-0.4}, "0"}, // never "-0"
        {"{0:0}%", {99.96}, "100%"},
        {"{0}: {1}$", {"Coins", 250}, "Coins: 250$"},
        {"{1} {0} {1}", {"a", "b"}, "b a b"},
        {"{0}", {2.5}, "2.5"},
        {"{0}", {0.1}, "0.1"}, // the shortest text that reads back as the number
        {"{0}", {1234567}, "1234567"},
        {"{0}", {-0.0}, "0"},
        {"no arguments", {}, "no arguments"},
        {"{{0}} is {0}", {7}, "{0} is 7"},
        {"", {}, ""},
        {"Caf\xC3\xA9 {0}", {"\xE2\x82\xAC"}, "Caf\xC3\xA9 \xE2\x82\xAC"},
        {"{0}", {std::numeric_limits<double>::infinity()}, "inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatText(c.format, c.arguments), c.text);
    }
}

// The position in a message counts characters from the start of the format to the offending brace:
// in "value {0:0" the brace follows six characters, hence "at 6".
TEST(TextFormatTest, AMalformedFormatIsAnErrorSayingWhere) {
    const struct {
        const char* format;
        std::vector<FormatArgument> arguments;
        // Searched for inside the whole message, so a case may leave out the position or the
        // quoted format.
        const char* says;
    } cases[] = {
        {"{0", {1}, "format \"{0\" at 0: a '{' that is never closed"},
        {"value {0:0", {1}, "at 6: a '{' that is never closed"},
        {"100}%", {}, "at 3: a '}' that closes no '{'"},
        {"{1}", {1}, "at 0: argument 1 asked for, 1 given"},
        {"{0}", {}, "argument 0 asked for, 0 given"},
        {"{}", {1}, "expected an argument number in {}"},
        {"{x}", {1}, "expected an argument number in {x}"},
        {"{-1}", {1}, "expected an argument number in {-1}"},
        {"{0 }", {1}, "expected an argument number in {0 }"},
        {"{99999999999999999999}", {1}, "expected an argument number"},
        {"{0:00}", {1}, "expected no format or \":0\", found \":00\""},
        {"{0:}", {1}, "found \":\""},
        {"{0:0}", {"text"}, "\":0\" rounds a number, argument 0 is a text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        try {
            // The result is dropped because only the throw matters. Reaching the next line means
            // the malformed format was accepted, and the failure added there is not fatal, so the
            // remaining cases still run.
            FormatText(c.format, c.arguments);
            ADD_FAILURE() << "formatted";
        } catch (const FormatError& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr(c.says));
        }
    }
}

} // namespace
} // namespace rl::test
