#pragma once
// String tables: a locale's texts by key, one file a locale in the content folder's `locales/`,
// named by the locale's code (`locales/en.strings`), holding JSON:
//
//     {"name": "English", "strings": {"ui.pause.title": "Paused", "ui.loading.progress": "{0:0}%"}}
//
// A table file is checked as a whole: a file that is not such an object, a key that is empty or a
// text that is not a string is an error naming the file and the JSON Pointer of the place.

#include "platform/locales.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace rl::ui {

inline constexpr const char* kStringTableFolder = "locales";
inline constexpr const char* kStringTableExtension = ".strings";

struct StringTable {
    LocaleInfo locale;
    std::map<std::string, std::string, std::less<>> texts;
};

// Any thread. Throws ImportError ("/strings/ui.title: expected a string, found a number") for a
// file that is not a table, or cannot be read.
StringTable ReadStringTable(const std::filesystem::path& contentRoot, const std::string& path);

struct StringTables {
    std::vector<StringTable> tables; // sorted by code
    std::vector<std::string> errors; // "locales/de.strings: /name: expected a string"
};

// Any thread: every table in the content folder's `locales/`, and the errors of those that cannot
// be read (which are left out). No folder, no tables, and no error.
StringTables ReadStringTables(const std::filesystem::path& contentRoot);

// The locale of `available` a POSIX locale name ("de_DE.UTF-8", "pt_BR", "C") means: its language
// and region, else its language alone; empty when none matches.
std::string MatchLocale(const std::vector<LocaleInfo>& available, std::string_view posixName);

// The system's language setting: the first of LC_ALL, LC_MESSAGES and LANG that is set and not
// empty, as POSIX orders them; empty when there is none.
std::string SystemLanguage();

// Registers the table files for --validate.
void RegisterStringTableFiles();

} // namespace rl::ui
