#pragma once
// A reference from designer data to a file an importer reads, as the parser records it, and the
// decoding of what one load refers to, which may run on the loader's worker thread.

#include "engine/assets/content_error.h"
#include "engine/assets/value_reader.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rl {

struct Importer;
struct ParsedContent;

struct ImportReference {
    std::string path;                   // the imported file's content path
    const Importer* importer = nullptr; // the one the reference's type picked
    std::string pointer;                // where the referring file names it
    // One of these once decoded: what the asset will hold, or why the file cannot be imported.
    std::shared_ptr<const void> decoded;
    std::optional<ContentError> error;
};

// The parser's part, for a reference whose path has an importer's extension: checks the path,
// that the file exists and that an importer of it makes the reference's type, and records it in
// `imports` or reports at `at`.
void RecordImportReference(const ReferenceText& reference, const ReadContext& at,
                           std::vector<ImportReference>& imports);

// Decodes the imports of parsed files, each file once however often it is named. Any thread.
class ImportDecoder {
public:
    explicit ImportDecoder(std::filesystem::path root)
        : _root(std::move(root)) {}

    // Decodes every import of `file` that is not decoded yet.
    void Decode(ParsedContent& file);
    void Decode(ImportReference& import);

private:
    std::filesystem::path _root;
    std::map<std::pair<std::string, const Importer*>, ImportReference> _done;
};

// `--validate` of one file an importer reads, with the first importer of its extension, or of one
// a module plays (PlayedFileKind), with its check: every error found, none when it is fine.
std::vector<ContentError> CheckImportedFile(const std::filesystem::path& root, const std::string& path);

} // namespace rl
