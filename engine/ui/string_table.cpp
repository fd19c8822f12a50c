/*
 * Loads the texts of each locale from JSON files and picks the locale that suits the system's
 * language. ReadStringTable does the checking and throws ImportError at the first fault in a file;
 * ReadStringTables calls it for each table in the folder and turns those exceptions into error
 * lines, so one bad file does not cost the others. File validation runs the same reader through
 * CheckTableFile. SystemLanguage gives a POSIX name in the form MatchLocale takes, and neither
 * touches the tables.
 */
#include "engine/ui/string_table.h"

#include "engine/assets/content_error.h"
#include "engine/assets/content_path.h"
#include "engine/assets/import/import_error.h"
#include "engine/assets/import/importers.h"
#include "engine/serialization/utf8.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace rl::ui {
namespace {

using Json = nlohmann::json;

// A string table is a few kilobytes; a file far larger is a mistake, not a table.
constexpr std::size_t kMaxStringTableBytes = std::size_t(4) << 20;

// One pass over the key, so an escape is not escaped again: "a/b~c" becomes "a~1b~0c".
std::string Escaped(const std::string& key) {
    // A JSON Pointer's own escapes: "~" and "/" inside a key.
    std::string out;
    for (char c : key)
        out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    return out;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char matters: std::tolower is undefined for a negative char other than
    // EOF.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// The reference returned points into `value`, so the JSON must outlive its use.
const std::string& RequireString(const Json& value, const std::string& pointer) {
    if (!value.is_string())
        throw ImportError("expected a string, found " + std::string(value.type_name()), pointer);
    const std::string& text = value.get_ref<const std::string&>();
    if (FirstInvalidUtf8(text)) throw ImportError("expected UTF-8 text, found other bytes", pointer);
    return text;
}

// Only the exception matters here; the table that was read is dropped.
void CheckTableFile(const std::filesystem::path& root, const std::string& path) {
    ReadStringTable(root, path);
}

} // namespace

StringTable ReadStringTable(const std::filesystem::path& contentRoot, const std::string& path) {
    if (std::string problem = ContentPathProblem(contentRoot, path); !problem.empty())
        throw ImportError(problem);
    // A failure to get the size is passed over, which leaves ReadImportedFile to deal with the
    // file.
    std::error_code error;
    const auto size = std::filesystem::file_size(ContentFile(contentRoot, path), error);
    if (!error && size > kMaxStringTableBytes)
        throw ImportError("expected a string table of at most " + std::to_string(kMaxStringTableBytes) +
                          " bytes, found " + std::to_string(size));
    const std::vector<uint8_t> bytes = ReadImportedFile(contentRoot, path);
    // With exceptions off, a parse failure comes back as a discarded value and can be thrown as an
    // ImportError, the one type ReadStringTables catches.
    const Json json = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded()) throw ImportError("expected JSON, found text that does not parse");
    if (!json.is_object())
        throw ImportError("expected an object of \"name\" and \"strings\", found " +
                          std::string(json.type_name()));
    // An unknown member is refused, so a misspelt "string" is reported at its own place,
    // "/string".
    for (const auto& [member, value] : json.items())
        if (member != "name" && member != "strings")
            throw ImportError("expected only \"name\" and \"strings\", found \"" + member + "\"",
                              "/" + Escaped(member));
    if (!json.contains("name")) throw ImportError("expected the locale's \"name\", found none");
    if (!json.contains("strings") || !json["strings"].is_object())
        throw ImportError("expected \"strings\", an object of texts by key", "/strings");

    StringTable table;
    const std::string file = std::filesystem::path(path).filename().string();
    // Cuts the extension by its length alone, so the path must end in it: "en.strings" has 10
    // characters, less 8 leaves "en". A file named just ".strings" leaves an empty code, refused
    // below.
    table.locale.code = file.substr(0, file.size() - std::string_view(kStringTableExtension).size());
    if (table.locale.code.empty())
        throw ImportError("expected a file named by its locale's code (\"en.strings\")");
    table.locale.name = RequireString(json["name"], "/name");
    if (table.locale.name.empty()) throw ImportError("expected the locale's name, found \"\"", "/name");
    for (const auto& [key, text] : json["strings"].items()) {
        const std::string pointer = "/strings/" + Escaped(key);
        if (key.empty()) throw ImportError("expected a key that is not empty", pointer);
        table.texts.emplace(key, RequireString(text, pointer));
    }
    return table;
}

StringTables ReadStringTables(const std::filesystem::path& contentRoot) {
    StringTables read;
    std::vector<std::string> paths;
    std::error_code error;
    // A content folder with no texts to show (a tool's, a test's) has no tables and says nothing.
    if (!std::filesystem::exists(contentRoot / kStringTableFolder, error) && !error) return read;
    // If the folder cannot be opened the iterator starts at its end, so the loop does not run and
    // `error` is looked at after it.
    for (const auto& entry : std::filesystem::directory_iterator(contentRoot / kStringTableFolder, error))
        if (entry.path().extension() == kStringTableExtension)
            paths.push_back(std::string(kStringTableFolder) + "/" + entry.path().filename().string());
    if (error) {
        read.errors.push_back(
            ContentError{kStringTableFolder, "", "no string tables: " + error.message()}.ToString());
        return read;
    }
    // Directory order is unspecified; sorting the paths makes the order of tables and errors
    // repeatable.
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths) {
        try {
            read.tables.push_back(ReadStringTable(contentRoot, path));
        } catch (const ImportError& e) {
            read.errors.push_back(ContentError{path, e.Pointer(), e.what()}.ToString());
        }
    }
    return read;
}

std::string MatchLocale(const std::vector<LocaleInfo>& available, std::string_view posixName) {
    // "de_DE.UTF-8@euro": the language, then the region; the encoding and modifier say nothing.
    std::string name(posixName.substr(0, posixName.find_first_of(".@")));
    // Locale codes are compared with a hyphen, so "de_DE" has to become "de-DE" first.
    std::replace(name.begin(), name.end(), '_', '-');
    const std::string language = name.substr(0, name.find('-'));
    // The full name is tried on every locale before the language alone, so "pt_BR" picks "pt-BR"
    // even if "pt" is listed first. "de_AT" falls back to "de", but "pt_BR" does not match
    // "pt-PT". The code is returned in the spelling `available` gives it.
    for (const std::string& wanted : {Lower(name), Lower(language)})
        for (const LocaleInfo& locale : available)
            if (!wanted.empty() && Lower(locale.code) == wanted) return locale.code;
    return {};
}

std::string SystemLanguage() {
    // A variable that is set but empty is skipped, and the next one is asked.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value) return value;
    return {};
}

void RegisterStringTableFiles() {
    RegisterPlayedFileKind({{kStringTableExtension}, &CheckTableFile});
}

} // namespace rl::ui
