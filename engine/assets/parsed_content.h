#pragma once
// Reading a designer data file, the part of loading that can run on any thread.
//
// ParseContentFile reads the file, parses the JSON and checks everything that the file alone can
// tell: types exist and are of the right kind, field names exist, values have the right shape and
// range, local ids are unique and every local reference names one of an assignable type, paths are
// well formed and name existing files. It touches no world, asset or scene and reads only the type
// registry (complete and unchanging once start-up has registered the types) and the files, so a
// loader may run it on a worker thread and hand the result to Content::LoadParsed on the main
// thread, which checks what needs the other files (kinds and types of referenced files, cycles of
// nested templates) and builds the objects. Make the Content before the first worker parse: its
// constructor builds the registry's derived tables, which would otherwise be built on first use.
//
// The result is a plain value: it holds the document and, for each object, component and field,
// what the build step needs without looking anything up again.

#include "engine/assets/content_error.h"
#include "engine/assets/import/import_reference.h"
#include "engine/assets/value_reader.h"
#include "engine/core/type_info.h"

#include <filesystem>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rl {

enum class ContentKind { Unknown, Asset, Template, Scene };

// Where in a file something is: `pointer` below the object `object` (an index in
// ParsedContent::objects), or below the top of the file when that is -1. Objects can nest deeply and
// hold many fields, ids and references; keeping each of those places relative to its object keeps
// them short, and the whole JSON Pointer is spelt out (PointerOf) only for an error.
struct ContentPlace {
    int object = -1;
    std::string pointer;
};

// A field set in the file: the field, the cast from the exact type to the one that declares it,
// and the JSON value (inside ParsedContent::document).
struct ParsedField {
    const FieldInfo* field = nullptr;
    const AncestorInfo* declaring = nullptr;
    const Json* value = nullptr;
    ContentPlace place;
};

struct ParsedComponent {
    TypeId type = nullptr;
    bool enabled = true;
    std::vector<ParsedField> fields;
};

// An object of a template or scene file, in depth-first order (a parent before its children).
// An object with `nestedTemplate` is an instance of that template: its name, activity and
// placement, when given, replace those of the template's root.
struct ParsedObject {
    int parent = -1;   // index in ParsedContent::objects; -1 for a root
    std::string place; // its JSON Pointer below its parent ("/children/2"); a root's whole one
    std::string nestedTemplate;
    std::optional<std::string> name;
    std::optional<bool> active;
    std::optional<glm::vec3> position;
    std::optional<glm::quat> rotation;
    std::optional<glm::vec3> scale;
    std::vector<ParsedComponent> components;
};

// What a local id names: an object, or one of its components.
struct LocalTarget {
    int object = -1;
    int component = -1; // -1: the object itself
    ContentPlace place;
    TypeId type = nullptr; // GameObject, or the component's type; null when that type was wrong
};

// Another content file this one needs loaded first.
struct ContentDependency {
    enum class Kind { NestedTemplate, AssetReference };
    Kind kind = Kind::NestedTemplate;
    std::string path;
    TypeId target = nullptr; // AssetReference: T of the Ref<T>
    ContentPlace place;      // where the file names it
};

struct ParsedContent {
    std::string path;
    ContentKind kind = ContentKind::Unknown;
    std::shared_ptr<const Json> document;

    TypeId assetType = nullptr; // Asset files
    std::vector<ParsedField> assetFields;

    std::vector<ParsedObject> objects; // Template (one root) and Scene files
    std::unordered_map<std::string, LocalTarget> ids;

    std::vector<ContentDependency> dependencies;
    // Files an importer reads that it refers to; decoded apart from the parse (import_reference.h).
    std::vector<ImportReference> imports;
    ContentErrors errors;

    bool Succeeded() const { return errors.Empty(); }
};

// The JSON Pointers of an object of the file, and of a place in it.
std::string ObjectPointer(const ParsedContent& parsed, int object);
std::string PointerOf(const ParsedContent& parsed, const ContentPlace& place);

// An error of the file at `place`; past the file's cap it is only counted, and no pointer is made.
void ReportAt(ContentErrors& errors, const ParsedContent& parsed, const ContentPlace& place,
              std::string message);

// `path` is a content path, relative to `root`.
ParsedContent ParseContentFile(const std::filesystem::path& root, std::string_view path);

} // namespace rl
