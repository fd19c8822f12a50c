#pragma once
// Text from files and users, made safe to print on a terminal or in a log: one line stays one
// line, and nothing in it can move the cursor, recolour or retitle the terminal, or reorder what
// is shown. Printable text, non-ASCII letters included, is kept as it is; everything else is
// written as an escape that says which byte or character it was:
//   \n \r \t            line feed, carriage return, tab
//   \xNN                any other control byte (0x00-0x1f, 0x7f) and any byte that is not UTF-8
//   \uNNNN              control characters past ASCII (U+0080-U+009F: a terminal may take
//                       U+009B as an escape), line and paragraph separators, and the characters
//                       that reorder text (bidirectional overrides and isolates)
//   \\                  a backslash, so that the escapes above are never ambiguous

#include <string>
#include <string_view>

namespace rl {

std::string EscapeForDisplay(std::string_view text);

// text between double quotes, as it is: messages quote designer and player text this way and leave
// the escaping to whoever prints them.
std::string Quoted(std::string_view text);

} // namespace rl
