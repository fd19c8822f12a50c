#pragma once
// Small helpers for the storage tests: a folder of the test's own (test processes run in
// parallel and must never share a database), a closer look at what the engine log said, and raw
// SQL on a database file from a connection of its own, as another program would do it.

#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rl::test {

// True when one line logged at level ("warning", "error") contains every one of words.
inline bool Logged(const LogCapture& log, std::string_view level,
                   std::initializer_list<std::string_view> words) {
    const std::string prefix = std::string(level) + ": ";
    const std::vector<std::string> lines = log.Lines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.starts_with(prefix) &&
               std::all_of(words.begin(), words.end(),
                           [&](std::string_view word) { return line.find(word) != std::string::npos; });
    });
}

// Everything logged, for failure messages.
inline std::string AllLines(const LogCapture& log) {
    std::string text;
    for (const std::string& line : log.Lines())
        text += line;
    return text;
}

inline void ExecSql(const std::filesystem::path& database, const std::string& sql) {
    sqlite3* db = nullptr;
    int code = sqlite3_open(database.c_str(), &db);
    char* message = nullptr;
    if (code == SQLITE_OK) code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    const std::string reason = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    sqlite3_close(db);
    if (code != SQLITE_OK) throw std::runtime_error(sql + ": " + reason);
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every entry of folder with its size (0 for a folder); empty when there is no folder. Enough to
// see a file appear, vanish or change size.
inline std::map<std::string, uintmax_t> FolderListing(const std::filesystem::path& folder) {
    std::map<std::string, uintmax_t> entries;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(folder, missing))
        entries[entry.path().filename().string()] = entry.is_regular_file() ? entry.file_size() : 0;
    return entries;
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::ssize(bytes));
}

} // namespace rl::test
