/*
 * Turns one content file into a ParsedContent. The path is checked and the JSON read first, then a
 * FileParser walks the document and records objects, components, fields, ids and the other files
 * it needs, adding errors as it goes. Field values are only checked here; what is recorded points
 * into the document, which the result holds on to. References met while reading values arrive at
 * Link, and those to ids in the same file wait until the whole document has been walked. The
 * current object and its context must be right before a place is taken, because places are stored
 * relative to them.
 */
#include "engine/assets/content_path.h"
#include "engine/assets/import/importers.h"
#include "engine/assets/json_file.h"
#include "engine/assets/parsed_content.h"
#include "engine/assets/template.h"
#include "engine/core/type_builder.h"
#include "engine/scene/asset.h"
#include "engine/scene/game_object.h"

#include <algorithm>
#include <initializer_list>
#include <map>

namespace rl {
namespace {

// Wording for the error about a registered type of the wrong kind. The component and asset tests
// come before the ones on `kind`, so those types get their more telling names.
std::string KindOfType(const TypeInfo& type) {
    if (type.isComponent) return "a component type";
    if (IsAssignable(&type, TypeOf<Asset>())) return "an asset type";
    if (type.kind == TypeKind::Interface) return "an interface";
    return type.kind == TypeKind::Value ? "a value type" : "a type that is neither a component nor an asset";
}

// Good for one document only: the pending references, the path answers and the current object are
// not reset between calls to Parse. It works on the caller's ParsedContent, which must outlive it.
class FileParser final : public IReferenceLinker {
public:
    FileParser(const std::filesystem::path& root, ParsedContent& parsed)
        : _parsed(parsed)
        , _scope{root, parsed.path, parsed.errors, *this} {}

    void Parse(const Json& document) {
        ReadContext at(_scope, "");
        // Until an object is read, _object is -1 and pointers are taken from this root context. In
        // an asset file that holds to the end, so a place there is already the full pointer, such
        // as "/fields/x".
        _objectAt = &at;
        if (!document.is_object())
            return at.Fail("expected an object with \"asset\", \"template\" or \"scene\", found " +
                           Describe(document));
        const bool isAsset = document.contains("asset");
        const bool isTemplate = document.contains("template");
        const bool isScene = document.contains("scene");
        // The bools add up as 0 or 1, so a file with none of the keys (sum 0) and one with two of
        // them (sum 2) both stop here, before a kind is set.
        if (isAsset + isTemplate + isScene != 1)
            return at.Fail("expected an object with one of \"asset\", \"template\" or \"scene\", found " +
                           Describe(document));
        if (isAsset) {
            _parsed.kind = ContentKind::Asset;
            ParseAsset(document, at);
        } else if (isTemplate) {
            _parsed.kind = ContentKind::Template;
            CheckKeys(document, {"template"}, at, "a template file");
            // Parent -1 makes this a root. The root of a template may not itself be an instance of
            // another template, so with `false` a "template" key inside it is reported as unknown.
            ParseObject(document["template"], -1, at.At("template"), false);
        } else {
            _parsed.kind = ContentKind::Scene;
            CheckKeys(document, {"scene"}, at, "a scene file");
            ParseScene(document["scene"], at.At("scene"));
        }
        // Runs last because a reference may name an id declared further down the file.
        CheckLocalReferences();
    }

    // Called for references found while values are read. Nothing is written to `out`: paths an
    // importer handles are recorded as imports, other asset paths become dependencies once they
    // prove loadable, and ids go to _locals. The wanted type is stored with a dependency, since
    // checking it takes the other file.
    void Link(const ReferenceText& reference, const ValueOps& /*ops*/, void* /*out*/,
              const ReadContext& at) override {
        if (reference.kind == ReferenceText::Kind::Asset) {
            if (IsImportedPath(reference.key)) return RecordImportReference(reference, at, _parsed.imports);
            if (CheckLoadablePath(reference.key, at))
                _parsed.dependencies.push_back({ContentDependency::Kind::AssetReference,
                                                std::string(reference.key), reference.target, PlaceOf(at)});
        } else if (_parsed.kind == ContentKind::Asset) {
            at.Fail(
                "expected {\"asset\": \"<path>\"} or null (an asset file has no objects to refer to), found "
                "{\"ref\": " +
                Quoted(reference.key) + "}");
        } else {
            // The id may not be declared yet. The place is stored as an object index and text
            // because `at` no longer exists when CheckLocalReferences runs.
            _locals.push_back({std::string(reference.key), reference.target, PlaceOf(at)});
        }
    }

private:
    struct PendingLocal {
        std::string id;
        TypeId target;
        ContentPlace place;
    };

    // Where `at` is, below the object being read (or the top of an asset file): `at` is read
    // inside that object's context.
    ContentPlace PlaceOf(const ReadContext& at) const { return {_object, at.Pointer(_objectAt)}; }

    // Each unknown key gets its own error at its own place, and the caller reads on, so a misspelt
    // key does not hide mistakes in the known ones.
    void CheckKeys(const Json& in, std::initializer_list<std::string_view> allowed, const ReadContext& at,
                   const char* what) {
        for (const auto& [key, value] : in.items()) {
            if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
            std::string names;
            for (std::string_view name : allowed)
                names += (names.empty() ? "" : ", ") + std::string(name);
            at.At(key).Fail(std::string("expected a key of ") + what + " (" + names +
                            "), found the unknown key " + Quoted(key));
        }
    }

    bool CheckLoadablePath(std::string_view path, const ReadContext& at) {
        // Only the answer is shared between uses of a path. The error is reported at each place
        // that names it.
        const std::string& problem = LoadablePathProblemOnDisk(path);
        if (!problem.empty()) at.Fail(problem);
        return problem.empty();
    }

    // Each path once a file: following its links takes a dozen system calls, and a file names the
    // same material or template for many of its objects.
    const std::string& LoadablePathProblemOnDisk(std::string_view path) {
        // The map's std::less<> comparison lets a string_view be looked up without making a string
        // of it.
        if (auto known = _pathProblems.find(path); known != _pathProblems.end()) return known->second;
        std::string problem = LoadablePathProblem(_scope.root, path);
        std::error_code error;
        // Asked only of a path that passed the first check. The overload with an error_code
        // answers false instead of throwing, so a file that cannot be examined is reported as
        // missing.
        if (problem.empty() && !std::filesystem::is_regular_file(ContentFile(_scope.root, path), error))
            problem = "no such content file " + Quoted(path);
        // Entries of a std::map stay where they are when others are added, so the returned
        // reference survives later lookups.
        return _pathProblems.emplace(std::string(path), std::move(problem)).first->second;
    }

    // A type of the given kind that data can make, by its registered name; null after reporting.
    TypeId FindMakeableType(const Json& name, bool component, const ReadContext& at) {
        const char* wanted = component ? "a component type" : "an asset type";
        if (!name.is_string()) {
            at.Fail(std::string("expected the name of ") + wanted + ", found " + Describe(name));
            return nullptr;
        }
        // get_ref throws when the value is not a string, so the is_string test has to come first.
        TypeId type = FindType(name.get_ref<const std::string&>());
        if (!type) {
            at.Fail(std::string("expected ") + wanted + ", found the unknown type " +
                    Quoted(name.get_ref<const std::string&>()));
            return nullptr;
        }
        const bool rightKind = component ? type->isComponent : IsAssignable(type, TypeOf<Asset>());
        if (!rightKind) {
            at.Fail(std::string("expected ") + wanted + ", found " + Quoted(type->name) + ", " +
                    KindOfType(*type));
            return nullptr;
        }
        if (!type->createObject) {
            at.Fail(std::string("expected ") + wanted + " that can be made, found " + Quoted(type->name) +
                    ", which is abstract or has no default constructor");
            return nullptr;
        }
        return type;
    }

    void ParseAsset(const Json& document, const ReadContext& at) {
        CheckKeys(document, {"asset", "fields"}, at, "an asset file");
        TypeId type = FindMakeableType(document["asset"], false, at.At("asset"));
        // Without a type there is nothing to check the fields against, so they are left unread.
        if (!type) return;
        // Template is itself an asset type and so passes FindMakeableType; it has to be turned
        // away separately because its data comes from the "template" form of a file.
        if (type == TypeOf<Template>()) {
            at.At("asset").Fail(
                "expected an asset type, found \"Template\", which is made from a template file");
            return;
        }
        _parsed.assetType = type;
        if (document.contains("fields"))
            ParseFields(*type, document["fields"], _parsed.assetFields, at.At("fields"));
    }

    void ParseScene(const Json& scene, const ReadContext& at) {
        if (!scene.is_object() || !scene.contains("roots"))
            return at.Fail("expected an object with \"roots\", found " + Describe(scene));
        CheckKeys(scene, {"roots"}, at, "a scene");
        const Json& roots = scene["roots"];
        if (!roots.is_array())
            return at.At("roots").Fail("expected an array of objects, found " + Describe(roots));
        // The contexts made in this call live until ParseObject returns, which keeps _objectAt
        // valid while the root is read. An empty array gives a scene without objects and no error.
        for (std::size_t i = 0; i < roots.size(); ++i)
            ParseObject(roots[i], -1, at.At("roots").At(i), true);
    }

    // Recursive, as deep as the objects nest in the file: ReadJsonFile refused any file whose
    // JSON nests deeper than kMaxJsonDepth.
    void ParseObject(const Json& in, int parent, const ReadContext& at, bool mayBeNested) {
        if (!in.is_object()) return at.Fail("expected an object, found " + Describe(in));
        // An object is appended before its children, so a parent's index is smaller than theirs
        // and following parents upwards ends at -1. The index is what later steps use: reading
        // children can grow the vector and leave `added` dangling.
        const int index = static_cast<int>(_parsed.objects.size());
        ParsedObject& added = _parsed.objects.emplace_back();
        added.parent = parent;
        // A child's place is relative to its parent, such as "/children/2", and a root's starts at
        // the top of the file, such as "/scene/roots/0". Roots pass null because _objectAt may
        // still point to the context of the previous root, which is gone.
        added.place = at.Pointer(parent < 0 ? nullptr : _objectAt);
        _object = index;
        _objectAt = &at;
        const bool nested = mayBeNested && in.contains("template");
        if (nested) {
            CheckKeys(in, {"template", "name", "id", "active", "position", "rotation", "scale"}, at,
                      "a nested template instance");
            const Json& path = in["template"];
            if (!path.is_string()) {
                at.At("template").Fail("expected the path of a template file, found " + Describe(path));
            } else if (CheckLoadablePath(path.get_ref<const std::string&>(), at.At("template"))) {
                // Set only for a path that can be loaded, together with its dependency. The
                // dependency's place is the object's index plus "/template".
                _parsed.objects[index].nestedTemplate = path.get<std::string>();
                _parsed.dependencies.push_back({ContentDependency::Kind::NestedTemplate,
                                                path.get<std::string>(),
                                                nullptr,
                                                {index, "/template"}});
            }
        } else {
            CheckKeys(in, {"name", "id", "active", "position", "rotation", "scale", "components", "children"},
                      at, "an object");
        }
        ParseObjectProperties(in, _parsed.objects[index], at);
        // Component -1 says that the id belongs to the object itself rather than to one of its
        // components.
        if (in.contains("id"))
            DeclareId(in["id"], {index, -1, {index, "/id"}}, TypeOf<GameObject>(), at.At("id"));
        // An instance has no components or children of its own here; CheckKeys has already
        // reported those keys as unknown.
        if (nested) return;
        if (in.contains("components")) {
            const Json& components = in["components"];
            if (!components.is_array()) {
                at.At("components").Fail("expected an array of components, found " + Describe(components));
            } else {
                // The list serves one object at a time. All components of an object are read
                // before its children, so a child clearing it loses nothing that is still needed.
                _componentTypes.clear();
                for (std::size_t i = 0; i < components.size(); ++i)
                    ParseComponent(components[i], index, at.At("components").At(i));
            }
        }
        if (in.contains("children")) {
            const Json& children = in["children"];
            if (!children.is_array()) {
                at.At("children").Fail("expected an array of objects, found " + Describe(children));
            } else {
                for (std::size_t i = 0; i < children.size(); ++i) {
                    // The child before made itself the current object; this one sits below ours.
                    _object = index;
                    _objectAt = &at;
                    ParseObject(children[i], index, at.At("children").At(i), true);
                }
            }
        }
    }

    // Leaves `into` empty when the key is absent or its value is wrong, so "not given" stays
    // distinct from a given default. The test for the key must come before in[key], as a const
    // Json may not be indexed by a key it lacks.
    template <class T>
    void ReadOptional(const Json& in, const char* key, std::optional<T>& into, const ReadContext& at) {
        if (!in.contains(key)) return;
        // Total also counts errors past the cap. If 100 are already kept, a bad value still moves
        // it from 100 to 101 and is not taken over.
        const std::size_t before = _parsed.errors.Total();
        T value{};
        ReadValue(ValueOpsOf<T>(), in[key], &value, at.At(key));
        if (_parsed.errors.Total() == before) into = value;
    }

    void ParseObjectProperties(const Json& in, ParsedObject& object, const ReadContext& at) {
        ReadOptional(in, "name", object.name, at);
        ReadOptional(in, "active", object.active, at);
        ReadOptional(in, "position", object.position, at);
        ReadOptional(in, "rotation", object.rotation, at);
        ReadOptional(in, "scale", object.scale, at);
    }

    void ParseComponent(const Json& in, int object, const ReadContext& at) {
        if (!in.is_object()) return at.Fail("expected a component object, found " + Describe(in));
        CheckKeys(in, {"type", "id", "enabled", "fields"}, at, "a component");
        TypeId type = nullptr;
        if (!in.contains("type"))
            at.Fail("expected a component with a \"type\", found " + Describe(in));
        else
            type = FindMakeableType(in["type"], true, at.At("type"));
        auto& components = _parsed.objects[object].components;
        if (type && type->uniquePerObject) {
            // An earlier component is in the way when its type is this one or derives from it, not
            // just when the two are equal.
            for (TypeId earlier : _componentTypes)
                if (IsAssignable(earlier, type)) {
                    at.At("type").Fail("expected at most one " + type->name +
                                       " on an object, found another one");
                    // Clearing the type drops the component but lets its id be declared below,
                    // with no type to check references against.
                    type = nullptr;
                    break;
                }
        }
        // A component whose type is wrong keeps its id (references to it are not reported as
        // dangling too) but is not kept: the file has an error and nothing will be built.
        if (in.contains("id"))
            DeclareId(in["id"], {object, static_cast<int>(components.size()), PlaceOf(at.At("id"))}, type,
                      at.At("id"));
        if (!type) return;
        ParsedComponent component;
        component.type = type;
        std::optional<bool> enabled;
        ReadOptional(in, "enabled", enabled, at);
        // A component without "enabled", or with an unreadable one, counts as enabled. The
        // object's own "active" stays unset instead.
        component.enabled = enabled.value_or(true);
        if (in.contains("fields")) ParseFields(*type, in["fields"], component.fields, at.At("fields"));
        // The id above was declared with components.size() as this component's index, so nothing
        // may be added to the list in between. With two components kept so far, the id says 2 and
        // this push fills slot 2.
        components.push_back(std::move(component));
        if (std::find(_componentTypes.begin(), _componentTypes.end(), type) == _componentTypes.end())
            _componentTypes.push_back(type);
    }

    void ParseFields(const TypeInfo& type, const Json& fields, std::vector<ParsedField>& out,
                     const ReadContext& at) {
        if (!fields.is_object())
            return at.Fail("expected an object of " + type.name + " fields, found " + Describe(fields));
        for (const auto& [key, value] : fields.items()) {
            const ReadContext here = at.At(key);
            const AncestorInfo* declaring = nullptr;
            const FieldInfo* field = nullptr;
            // The search stops at the first ancestor that declares the name. That ancestor is
            // recorded along with the field, since the field belongs to its type and not
            // necessarily to `type`.
            for (const AncestorInfo& ancestor : type.Ancestors()) {
                auto found = std::find_if(ancestor.type->fields.begin(), ancestor.type->fields.end(),
                                          [&name = key](const FieldInfo& f) { return f.name == name; });
                if (found != ancestor.type->fields.end()) {
                    declaring = &ancestor;
                    field = &*found;
                    break;
                }
            }
            if (!field) {
                here.Fail("expected a field of " + type.name + " (" + FieldNames(type) +
                          "), found the unknown field " + Quoted(key));
                continue;
            }
            // With a null target the value is checked but not stored. References inside it still
            // reach Link, which is how the file's dependencies are found.
            ReadValue(*field->ops, value, nullptr, here);
            // &value points into the parsed document, so `fields` must be part of that document
            // and not a copy, and the document must live as long as the recorded fields.
            out.push_back({field, declaring, &value, PlaceOf(here)});
        }
    }

    static std::string FieldNames(const TypeInfo& type) {
        std::string names;
        for (const AncestorInfo& ancestor : type.Ancestors())
            for (const FieldInfo& field : ancestor.type->fields)
                names += (names.empty() ? "" : ", ") + field.name;
        return names.empty() ? "it has none" : names;
    }

    // `type` is null for a component whose own type was refused. The id is declared all the same,
    // so that references to it find something.
    void DeclareId(const Json& id, LocalTarget target, TypeId type, const ReadContext& at) {
        if (!id.is_string() || id.get_ref<const std::string&>().empty())
            return at.Fail("expected a non-empty string id, found " + Describe(id));
        const std::string& key = id.get_ref<const std::string&>();
        target.type = type;
        // emplace leaves an existing entry alone, so with a repeated id the first declaration
        // stays the target and the second is the one reported.
        auto [it, added] = _parsed.ids.emplace(key, target);
        if (added) return;
        // Past the cap the error is only counted: skip spelling out the other pointer.
        at.Fail(at.Reports() ? "expected an id used once in the file, found " + Quoted(key) +
                                   ", already the id at " + PointerOf(_parsed, it->second.place)
                             : std::string());
    }

    // The read contexts are gone by now, so errors go through ReportAt, which rebuilds the pointer
    // from the stored place.
    void CheckLocalReferences() {
        for (const PendingLocal& local : _locals) {
            auto it = _parsed.ids.find(local.id);
            if (it == _parsed.ids.end()) {
                ReportAt(_parsed.errors, _parsed, local.place,
                         "expected the id of an object or component in this file, found " + Quoted(local.id) +
                             ", which nothing has");
                continue;
            }
            const LocalTarget& target = it->second;
            // A null type means the component already has an error of its own, and a second one
            // here would only repeat it. An object's id carries the type GameObject, so it fits
            // only where the reference accepts that type.
            if (!target.type || IsAssignable(target.type, local.target)) continue;
            ReportAt(_parsed.errors, _parsed, local.place,
                     "expected a reference to a " + local.target->name + ", found " + Quoted(local.id) +
                         ", " + (target.component < 0 ? std::string("an object") : "a " + target.type->name));
        }
    }

    ParsedContent& _parsed;
    ReadScope _scope;
    std::vector<PendingLocal> _locals;
    // What CheckLoadablePath found for each path, "" where it is fine.
    std::map<std::string, std::string, std::less<>> _pathProblems;
    // The object being read and its context (the top of the file before the first object).
    int _object = -1;
    // Points to a context on the stack of a running call, so it may be used only while that
    // object, or the top of the file, is being read.
    const ReadContext* _objectAt = nullptr;
    // The types of its components, each once: what a type allowed once per object is checked
    // against, rather than every component before it.
    std::vector<TypeId> _componentTypes;
};

} // namespace

// Follows the parents up to a root, then joins their places from the root down. If object 0 has
// the place "/template" and object 2 is its child at "/children/0", object 2 gives
// "/template/children/0". For -1 the result is empty.
std::string ObjectPointer(const ParsedContent& parsed, int object) {
    std::vector<const std::string*> places;
    for (int at = object; at >= 0; at = parsed.objects[static_cast<std::size_t>(at)].parent)
        places.push_back(&parsed.objects[static_cast<std::size_t>(at)].place);
    std::string pointer;
    for (auto it = places.rbegin(); it != places.rend(); ++it)
        pointer += **it;
    return pointer;
}

// A negative object means the stored pointer is already complete. Otherwise it is added to the
// object's own: place {2, "/id"} in the example above becomes "/template/children/0/id".
std::string PointerOf(const ParsedContent& parsed, const ContentPlace& place) {
    return place.object < 0 ? place.pointer : ObjectPointer(parsed, place.object) + place.pointer;
}

void ReportAt(ContentErrors& errors, const ParsedContent& parsed, const ContentPlace& place,
              std::string message) {
    // Past the cap Add only counts by file name, so the path is still passed, but the pointer is
    // not put together from all the parents and the message is dropped.
    if (errors.Keeps(parsed.path))
        errors.Add({parsed.path, PointerOf(parsed, place), std::move(message)});
    else
        errors.Add({parsed.path, {}, {}});
}

// Failures are returned in the result's errors. A caller has to look at those before using the
// rest, which may be empty or partly filled.
ParsedContent ParseContentFile(const std::filesystem::path& root, std::string_view path) {
    ParsedContent parsed;
    parsed.path = std::string(path);
    // Checked before anything is opened, so a refused path is never read.
    if (std::string problem = LoadablePathProblem(root, path); !problem.empty()) {
        parsed.errors.Add({parsed.path, "", problem});
        return parsed;
    }
    std::optional<Json> document = ReadJsonFile(ContentFile(root, path), parsed.path, parsed.errors);
    if (!document) return parsed;
    // The document gets its final address before parsing, because the parser stores pointers to
    // values inside it. Moving or copying the ParsedContent afterwards passes on the shared
    // pointer and leaves the values in place.
    parsed.document = std::make_shared<const Json>(std::move(*document));
    FileParser(root, parsed).Parse(*parsed.document);
    return parsed;
}

} // namespace rl
