#pragma once
// `ridgeline --validate DIR`: loads every designer data file under DIR as the game would and reports
// what is wrong, for designers before they commit and for CI.

#include <filesystem>
#include <iosfwd>

namespace rl {

// Prints each error to `err` ("file: /json/path: message") and a summary to `out` ("12 files,
// 0 errors"); answers 0 when there is no error, 1 otherwise. Makes its own world, so none may exist
// when it is called; the types must be registered.
int ValidateContentCommand(const std::filesystem::path& root, std::ostream& out, std::ostream& err);

} // namespace rl
