/*
 * Turns a parsed reference into a recorded import, and later into decoded data or an error.
 * RecordImportReference picks the importer while the referring file is parsed and leaves both
 * results empty; ImportDecoder fills in one of them afterwards, through a cache keyed by path and
 * importer. CheckImportedFile uses neither step and runs just the check function for one file.
 */
#include "engine/assets/import/import_reference.h"

#include "engine/assets/content_path.h"
#include "engine/assets/import/import_error.h"
#include "engine/assets/import/importers.h"
#include "engine/assets/parsed_content.h"
#include "engine/assets/value_reader.h"
#include "engine/scene/asset.h"

namespace rl {

void RecordImportReference(const ReferenceText& reference, const ReadContext& at,
                           std::vector<ImportReference>& imports) {
    if (std::string problem = ContentPathProblem(reference.key); !problem.empty()) return at.Fail(problem);
    const Importer* importer = FindImporter(reference.key, reference.target);
    if (!importer)
        return at.Fail("expected a reference to a " + reference.target->name + ", found " +
                       Quoted(reference.key) + ", " + ImportedKindText(reference.key));
    // The overload taking an error code returns false on a filesystem failure instead of throwing,
    // so such a path is reported like a missing one.
    std::error_code error;
    if (!std::filesystem::is_regular_file(ContentFile(at.Scope().root, reference.key), error))
        return at.Fail("no such content file " + Quoted(reference.key));
    imports.push_back({std::string(reference.key), importer, at.Pointer(), nullptr, std::nullopt});
}

void ImportDecoder::Decode(ParsedContent& file) {
    for (ImportReference& import : file.imports)
        Decode(import);
}

void ImportDecoder::Decode(ImportReference& import) {
    if (import.decoded || import.error) return;
    // Failures are cached as well as results: three references to one broken file with the same
    // importer run its decode once, and each gets a copy of the error.
    auto [done, added] = _done.try_emplace({import.path, import.importer});
    if (added) {
        try {
            done->second.decoded = import.importer->decode(_root, import.path);
        } catch (const ImportError& e) {
            done->second.error = ContentError{import.path, e.Pointer(), e.what()};
        } catch (const std::exception& e) { // out of memory, say: the file is still the cause
            done->second.error =
                ContentError{import.path, "", std::string("cannot be imported: ") + e.what()};
        }
    }
    import.decoded = done->second.decoded;
    import.error = done->second.error;
}

std::vector<ContentError> CheckImportedFile(const std::filesystem::path& root, const std::string& path) {
    const PlayedFileKind* played = FindPlayedFileKind(path);
    // The caller asks for imported and played paths only.
    const auto check = played ? played->check : FindImporter(path, TypeOf<Asset>())->check;
    try {
        check(root, path);
    } catch (const ImportError& e) {
        return {{path, e.Pointer(), e.what()}};
    }
    return {};
}

} // namespace rl
