// Text shown on a terminal or in a log line: one line, no terminal escapes, and different bytes
// never shown alike.

#include "engine/core/escape.h"

#include <gtest/gtest.h>

#include <string>

namespace rl {
namespace {

TEST(EscapeForDisplayTest, EscapesWhatWouldBreakALineOrDriveTheTerminal) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"Ridge Pass 2", "Ridge Pass 2"},
        {"", ""},
        {"a\nb", "a\\nb"},
        {"a\r\nb", "a\\r\\nb"},
        {"key\tvalue", "key\\tvalue"},
        {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7f", "del\\x7f"},
        // A backslash in the text must not read as the start of an escape.
        {"C:\\n", "C:\\\\n"},
        {"\\x1b", "\\\\x1b"},
        // Well-formed UTF-8 stays readable, its C1 controls do not (U+009B acts as ESC [).
        {"ünïcødé ✓ 🚗", "ünïcødé ✓ 🚗"},
        {"\xc2\xa0", "\xc2\xa0"},
        {std::string("\xc2\x9b") + "31m", "\\xc2\\x9b31m"},
        {"\xc2\x85", "\\xc2\\x85"},
        // Bytes that are not well-formed UTF-8, one by one.
        {std::string("\x9b") + "31m", "\\x9b31m"},
        {"\xff\xfe", "\\xff\\xfe"},
        {"\xc3", "\\xc3"},
        {"\xc3(", "\\xc3("},
        {"\xc0\xaf", "\\xc0\\xaf"},                   // overlong '/'
        {"\xe0\x83\xa9", "\\xe0\\x83\\xa9"},          // overlong 'é'
        {"\xf0\x82\x82\xac", "\\xf0\\x82\\x82\\xac"}, // overlong '€'
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},          // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"}, // past U+10FFFF
        {"\xe2\x9c", "\\xe2\\x9c"},                   // cut short
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(EscapeForDisplay(c.text), c.shown);
    }
}

} // namespace
} // namespace rl
