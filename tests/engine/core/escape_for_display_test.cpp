// Text shown on a terminal: what could break the line or act on the terminal comes out escaped,
// everything printable as it was.

#include "engine/core/escape_for_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rl::test {
namespace {

TEST(EscapeForDisplay, EscapesWhatATerminalWouldActOn) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"plain /text~ \"quoted\"", "plain /text~ \"quoted\""},
        {"two\nlines\r\n", R"(two\nlines\r\n)"},
        {"a\tb", R"(a\tb)"},
        {std::string("nul\0byte", 8), R"(nul\x00byte)"},
        {"\x1b[31mred\x1b[0m\x07", R"(\x1b[31mred\x1b[0m\x07)"},
        {"del\x7f", R"(del\x7f)"},
        {"back\\slash", R"(back\\slash)"},
        // An escape written out in the text must not read as the byte it names.
        {"\\x1b", R"(\\x1b)"},
        // Letters and symbols of any script stay, a no-break space too.
        {"\xc2\xa0", "\xc2\xa0"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x97", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x97"},
        // C1 controls (U+009B is a one-character CSI), line separators, reordering marks.
        {"\xc2\x9b"
         "31m",
         R"(\u009b31m)"},
        {"\xc2\x85", R"(\u0085)"},
        {"a\xe2\x80\xa8"
         "b",
         R"(a\u2028b)"},
        {"\xe2\x80\xae"
         "txt.exe",
         R"(\u202etxt.exe)"},
        {"\xe2\x81\xa6"
         "x",
         R"(\u2066x)"},
        // Bytes that are not UTF-8: stray, cut short, overlong, a surrogate, past U+10FFFF.
        {"a\xff"
         "b\x80",
         R"(a\xffb\x80)"},
        {"cut\xe2\x82", R"(cut\xe2\x82)"},
        {"\xc3(", R"(\xc3()"},
        {"\xc0\xaf", R"(\xc0\xaf)"},
        {"\xe0\x83\xa9", R"(\xe0\x83\xa9)"},
        {"\xf0\x82\x82\xac", R"(\xf0\x82\x82\xac)"},
        {"\xed\xa0\x80", R"(\xed\xa0\x80)"},
        {"\xf4\x90\x80\x80", R"(\xf4\x90\x80\x80)"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EscapeForDisplay(c.text), c.shown) << c.shown;
}

} // namespace
} // namespace rl::test
