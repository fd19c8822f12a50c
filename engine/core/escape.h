#pragma once
// Text from players' files and command lines shown on a terminal or in a log line: bytes that
// would break the line, move the cursor or start a terminal escape are written as escapes, so
// every line reads as one line and the bytes behind it can be told apart.

#include <string>
#include <string_view>

namespace rl {

// text with backslash as \\, newline, carriage return and tab as \n, \r and \t, every other
// control byte (C0, DEL and the C1 controls U+0080..U+009F) and every byte that is not part of
// well-formed UTF-8 as \xHH. Other UTF-8 passes through, so names in any script stay readable.
std::string EscapeForDisplay(std::string_view text);

} // namespace rl
