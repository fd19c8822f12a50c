#include "engine/assets/content.h"

#include "engine/assets/content_path.h"
#include "engine/assets/import/import_store.h"
#include "engine/assets/import/importers.h"
#include "engine/assets/prototype.h"
#include "engine/assets/template.h"
#include "engine/core/errors.h"
#include "engine/scene/asset.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace rl {
namespace {

std::string KindText(ContentKind kind, TypeId type) {
    switch (kind) {
    case ContentKind::Asset:
        return "an asset file (" + type->name + ")";
    case ContentKind::Template:
        return "a template file";
    case ContentKind::Scene:
        return "a scene file";
    case ContentKind::Unknown:
        break;
    }
    return "a file of no known kind";
}

void* WholeOf(Object& object) {
    return dynamic_cast<void*>(&object);
}

// The checks of built data of the object's type and its bases, each problem an error of `file` at
// `fieldsPointer` (where the object's fields are) followed by the problem's field.
void CheckBuilt(Object& object, const std::string& file, const std::string& fieldsPointer,
                ContentErrors& errors) {
    void* whole = WholeOf(object);
    std::vector<ContentProblem> problems;
    for (const AncestorInfo& ancestor : object.Type()->Ancestors())
        if (ancestor.type->checkLoaded) ancestor.type->checkLoaded(ancestor.Cast(whole), problems);
    for (ContentProblem& problem : problems)
        errors.Add({file, fieldsPointer + problem.field, std::move(problem.message)});
}

} // namespace

// The files of one load: the one asked for first, then the ones it needs, as they were found.
struct Content::Load {
    std::vector<ParsedContent> files;
    std::unordered_map<std::string, std::size_t> index;
};

// Resolves what the parser only recorded: local ids to the objects just made for the prototype,
// asset paths to assets loaded (or made in this load).
class Content::BuildLinker final : public IReferenceLinker {
public:
    BuildLinker(const Content& content, const ParsedContent& parsed, const std::vector<GameObject*>& objects,
                const std::vector<std::vector<Component*>>& components)
        : _content(content)
        , _parsed(parsed)
        , _objects(objects)
        , _components(components) {}

    void Link(const ReferenceText& reference, const ValueOps& ops, void* out,
              const ReadContext& /*at*/) override {
        if (!out) return;
        if (reference.kind == ReferenceText::Kind::Asset) {
            Asset* asset = IsImportedPath(reference.key)
                               ? _content._imports->Find(reference.key, reference.target)
                               : _content.FindLoaded(reference.key);
            ops.setReference(out, asset->Type(), WholeOf(*asset), asset->Id());
            return;
        }
        const LocalTarget& target = _parsed.ids.at(std::string(reference.key));
        if (target.component < 0) {
            GameObject* object = _objects[static_cast<std::size_t>(target.object)];
            ops.setReference(out, TypeOf<GameObject>(), object, object->Id());
        } else {
            Component* component = _components[static_cast<std::size_t>(target.object)]
                                              [static_cast<std::size_t>(target.component)];
            ops.setReference(out, component->Type(), WholeOf(*component), component->Id());
        }
    }

private:
    const Content& _content;
    const ParsedContent& _parsed;
    const std::vector<GameObject*>& _objects;
    const std::vector<std::vector<Component*>>& _components;
};

Content::Content(World& world, std::filesystem::path root)
    : _world(world)
    , _root(std::move(root))
    , _imports(std::make_unique<ImportStore>(world)) {
    // The derived type tables are built on first use; building them all now, on the main thread,
    // keeps ParseContentFile on worker threads to reading them only.
    for (const TypeInfo* type : RegisteredTypes())
        type->Ancestors();
}

Content::~Content() = default;

// [SECTION] Entry points

Asset* Content::FindLoaded(std::string_view path) const {
    auto it = _assets.find(std::string(path));
    return it == _assets.end() ? nullptr : it->second;
}

Asset* Content::LoadAsset(std::string_view path, std::vector<ContentError>& errors) {
    return LoadPath(path, kAsset | kTemplate, {}, errors) ? FindLoaded(path) : nullptr;
}

Template* Content::LoadTemplate(std::string_view path, std::vector<ContentError>& errors) {
    return LoadPath(path, kTemplate, {}, errors) ? static_cast<Template*>(FindLoaded(path)) : nullptr;
}

Asset* Content::LoadParsed(std::string_view path, std::vector<ParsedContent> parsed,
                           std::vector<ContentError>& errors) {
    return LoadPath(path, kAsset | kTemplate, std::move(parsed), errors) ? FindLoaded(path) : nullptr;
}

const Prototype* Content::LoadScene(const std::string& path, std::vector<ContentError>& errors) {
    return LoadPath(path, kScene, {}, errors) ? _scenes.at(path).get() : nullptr;
}

SceneBuilder Content::SceneBuilderFor(std::string path) {
    return [this, path = std::move(path)](Scene& scene) { BuildScene(path, {}, scene); };
}

void Content::BuildScene(const std::string& path, std::vector<ParsedContent> parsed, Scene& scene) {
    std::vector<ContentError> errors;
    if (!LoadPath(path, kScene, std::move(parsed), errors)) throw ContentLoadError(std::move(errors));
    _scenes.at(path)->InstantiateAll(_world, scene);
    // What the scene file imported lives as long as this scene; the prototype, which would refer
    // to it after, goes, and the next build reads the file again.
    scene.Keep(_imports->Take(path));
    _scenes.erase(path);
}

bool Content::UnloadTemplate(std::string_view path) {
    auto it = _assets.find(std::string(path));
    if (it == _assets.end() || it->second->Type() != TypeOf<Template>()) return false;
    Asset* unloaded = it->second;
    _assets.erase(it);
    _loadedPaths->Remove(std::string(path));
    _imports->Release(unloaded->Name());
    _world.DestroyAsset(*unloaded);
    return true;
}

std::size_t Content::ImportedCount() const {
    return _imports->Count();
}

ContentErrors Content::ValidateAll() {
    return Validate(ListContentFiles(_root));
}

ContentErrors Content::Validate(ContentListing listing) {
    // One load: a file that many others need is read and checked once, and a cycle of nested
    // templates is reported once, where the walk from the first file closes it.
    ContentErrors errors;
    for (ContentError& error : listing.errors)
        errors.Add(std::move(error));
    std::vector<std::string> designerFiles;
    std::copy_if(listing.files.begin(), listing.files.end(), std::back_inserter(designerFiles),
                 [](const std::string& file) { return !IsImportedPath(file) && !FindPlayedFileKind(file); });
    LoadFiles(designerFiles, kAny, {}, errors);
    // Imported and played files are checked whether anything refers to them or not; one that a
    // designer file refers to was decoded with it, and its errors are already there.
    for (const std::string& file : listing.files)
        if ((IsImportedPath(file) || FindPlayedFileKind(file)) && !errors.HasErrorsOf(file))
            for (ContentError& error : CheckImportedFile(_root, file))
                errors.Add(std::move(error));
    return errors;
}

// [SECTION] Loading

bool Content::LoadPath(std::string_view path, unsigned allowed, std::vector<ParsedContent> parsed,
                       std::vector<ContentError>& errors) {
    ContentErrors found;
    const bool loaded = LoadFiles({std::string(path)}, allowed, std::move(parsed), found);
    const std::vector<ContentError> list = found.List();
    errors.insert(errors.end(), list.begin(), list.end());
    return loaded;
}

bool Content::LoadFiles(const std::vector<std::string>& paths, unsigned allowed,
                        std::vector<ParsedContent> parsed, ContentErrors& errors) {
    Load load;
    {
        std::unordered_map<std::string, ParsedContent> byPath;
        for (ParsedContent& file : parsed)
            byPath[file.path] = std::move(file);
        Gather(paths, load, byPath);
    }
    ContentErrors found;
    for (const ParsedContent& file : load.files)
        found.Add(file.errors);
    for (const std::string& path : paths) {
        TypeId type = nullptr;
        const ContentKind kind = KindOf(path, load, type);
        unsigned bit = 0;
        if (kind == ContentKind::Asset) bit = kAsset;
        if (kind == ContentKind::Template) bit = kTemplate;
        if (kind == ContentKind::Scene) bit = kScene;
        if (bit && !(allowed & bit)) {
            const char* expected = allowed == kTemplate ? "a template file"
                                   : allowed == kScene  ? "a scene file"
                                                        : "an asset or template file";
            found.Add({path, "", std::string("expected ") + expected + ", found " + KindText(kind, type)});
        }
    }
    CheckDependencies(load, found);
    std::vector<std::size_t> nestingOrder = NestingOrder(load, found);
    CheckHierarchies(load, nestingOrder, found);
    std::vector<ContentError> importErrors;
    _imports->Decode(_root, load.files, importErrors);
    for (ContentError& error : importErrors)
        found.Add(std::move(error));
    if (!found.Empty()) {
        errors.Add(found);
        return false;
    }
    Build(load, nestingOrder, found);
    if (!found.Empty()) {
        Unbuild(load);
        errors.Add(found);
        return false;
    }
    return true;
}

// Every file of `paths` not loaded yet and, depth first, every file they need, each read once. A
// stack, not recursion: a chain of files each needing the next can be as long as the folder.
void Content::Gather(const std::vector<std::string>& paths, Load& load,
                     std::unordered_map<std::string, ParsedContent>& parsed) {
    std::vector<std::string> next(paths.rbegin(), paths.rend());
    while (!next.empty()) {
        const std::string path = std::move(next.back());
        next.pop_back();
        TypeId type = nullptr;
        if (KindOf(path, load, type) != ContentKind::Unknown || load.index.count(path)) continue;
        auto given = parsed.find(path);
        load.index[path] = load.files.size();
        load.files.push_back(given != parsed.end() ? std::move(given->second)
                                                   : ParseContentFile(_root, path));
        const std::vector<ContentDependency>& needed = load.files.back().dependencies;
        for (auto it = needed.rbegin(); it != needed.rend(); ++it)
            next.push_back(it->path);
    }
}

// What `path` is: loaded before, or read in this load; Unknown when neither (or unreadable).
ContentKind Content::KindOf(const std::string& path, const Load& load, TypeId& type) const {
    if (Asset* asset = FindLoaded(path)) {
        type = asset->Type();
        return type == TypeOf<Template>() ? ContentKind::Template : ContentKind::Asset;
    }
    if (_scenes.count(path)) return ContentKind::Scene;
    auto it = load.index.find(path);
    if (it == load.index.end()) return ContentKind::Unknown;
    const ParsedContent& file = load.files[it->second];
    type = file.kind == ContentKind::Template ? TypeOf<Template>() : file.assetType;
    // An asset file whose type is wrong cannot be judged as a target; its own error says why.
    return file.kind == ContentKind::Asset && !type ? ContentKind::Unknown : file.kind;
}

void Content::CheckDependencies(const Load& load, ContentErrors& errors) const {
    for (const ParsedContent& file : load.files) {
        for (const ContentDependency& dependency : file.dependencies) {
            TypeId type = nullptr;
            const ContentKind kind = KindOf(dependency.path, load, type);
            if (kind == ContentKind::Unknown) continue;
            if (dependency.kind == ContentDependency::Kind::NestedTemplate) {
                if (kind != ContentKind::Template)
                    ReportAt(errors, file, dependency.place,
                             "expected a template file, found " + KindText(kind, type));
            } else if (kind == ContentKind::Scene) {
                ReportAt(errors, file, dependency.place,
                         "expected an asset or template file, found a scene file");
            } else if (!IsAssignable(type, dependency.target)) {
                ReportAt(errors, file, dependency.place,
                         "expected a reference to a " + dependency.target->name + ", found " +
                             Quoted(dependency.path) + ", " + KindText(kind, type));
            }
        }
    }
}

// The files of the load that hold objects, each after every template nested in it; a template
// that ends up including itself is an error where the cycle closes. The walk keeps its own stack
// of open files, each with the next of its dependencies to follow.
std::vector<std::size_t> Content::NestingOrder(const Load& load, ContentErrors& errors) const {
    constexpr std::size_t kNotOpen = std::numeric_limits<std::size_t>::max();
    std::vector<bool> seen(load.files.size(), false);
    std::vector<std::size_t> openAt(load.files.size(), kNotOpen); // place in `open`
    std::vector<std::pair<std::size_t, std::size_t>> open;        // file, next dependency
    std::vector<std::size_t> order;
    for (std::size_t start = 0; start < load.files.size(); ++start) {
        if (seen[start]) continue;
        seen[start] = true;
        openAt[start] = 0;
        open.push_back({start, 0});
        while (!open.empty()) {
            const std::size_t i = open.back().first;
            const ParsedContent& file = load.files[i];
            if (open.back().second == file.dependencies.size()) {
                open.pop_back();
                openAt[i] = kNotOpen;
                if (file.kind == ContentKind::Template || file.kind == ContentKind::Scene) order.push_back(i);
                continue;
            }
            const ContentDependency& dependency = file.dependencies[open.back().second++];
            if (dependency.kind != ContentDependency::Kind::NestedTemplate) continue;
            auto next = load.index.find(dependency.path);
            if (next == load.index.end()) continue; // loaded before
            const std::size_t target = next->second;
            if (openAt[target] != kNotOpen) {
                if (!errors.Keeps(file.path)) {
                    errors.Add({file.path, {}, {}});
                    continue;
                }
                // A long cycle is shown by its ends: the report stays short however long it is.
                constexpr std::size_t kShownEachEnd = 4;
                const std::size_t length = open.size() - openAt[target];
                std::string cycle;
                for (std::size_t k = openAt[target]; k < open.size(); ++k) {
                    const std::size_t from = k - openAt[target];
                    if (length > 2 * kShownEachEnd + 1 && from == kShownEachEnd) {
                        cycle += "... (" + std::to_string(length - 2 * kShownEachEnd) + " more) -> ";
                        k = open.size() - kShownEachEnd - 1;
                        continue;
                    }
                    cycle += load.files[open[k].first].path + " -> ";
                }
                ReportAt(errors, file, dependency.place,
                         "expected a template that does not include itself, found the cycle " + cycle +
                             dependency.path);
            } else if (!seen[target]) {
                seen[target] = true;
                openAt[target] = open.size();
                open.push_back({target, 0});
            }
        }
    }
    return order;
}

// The depth and the number of objects of each hierarchy with its nested templates copied in, in
// nesting order so that each nested template is measured before the files that nest it. Each
// limit is reported once, where it is first crossed: in the file, and at the object, that takes
// the hierarchy past it, not again in every file that nests that one.
void Content::CheckHierarchies(const Load& load, const std::vector<std::size_t>& nestingOrder,
                               ContentErrors& errors) const {
    struct Size {
        std::size_t levels = 0;
        std::size_t objects = 0;
    };
    std::vector<Size> sizes(load.files.size());
    auto sizeOf = [&](const std::string& path) {
        if (auto it = load.index.find(path); it != load.index.end()) return sizes[it->second];
        if (const auto* loaded = dynamic_cast<const Template*>(FindLoaded(path)))
            return Size{loaded->Built().Levels(), loaded->Built().ObjectCount()};
        return Size{}; // not a template: an error of its own
    };
    std::vector<std::size_t> levels;
    for (std::size_t i : nestingOrder) {
        const ParsedContent& file = load.files[i];
        Size& size = sizes[i];
        bool nestsTooMany = false;
        levels.assign(file.objects.size(), 0);
        for (std::size_t o = 0; o < file.objects.size(); ++o) {
            const ParsedObject& object = file.objects[o];
            const std::size_t above = object.parent < 0 ? 0 : levels[static_cast<std::size_t>(object.parent)];
            levels[o] = above + 1;
            Size own{1, 1};
            if (!object.nestedTemplate.empty()) own = sizeOf(object.nestedTemplate);
            const std::size_t reach = above + own.levels;
            if (above <= kMaxObjectDepth && own.levels <= kMaxObjectDepth && reach > kMaxObjectDepth) {
                const ContentPlace place{static_cast<int>(o),
                                         object.nestedTemplate.empty() ? "" : "/template"};
                ReportAt(errors, file, place,
                         "expected objects nested at most " + std::to_string(kMaxObjectDepth) +
                             " deep, found " +
                             (object.nestedTemplate.empty()
                                  ? "one at level " + std::to_string(reach)
                                  : Quoted(object.nestedTemplate) + ", " + std::to_string(own.levels) +
                                        " levels deep, nested at level " + std::to_string(levels[o]) +
                                        ", which makes " + std::to_string(reach)));
            }
            size.levels = std::max(size.levels, reach);
            nestsTooMany = nestsTooMany || own.objects > kMaxHierarchyObjects;
            // Capped: counts multiply along a chain of nesting and must not wrap around.
            size.objects = std::min(size.objects + own.objects, kMaxHierarchyObjects + 1);
        }
        if (size.objects > kMaxHierarchyObjects && !nestsTooMany)
            errors.Add({file.path, "",
                        "expected at most " + std::to_string(kMaxHierarchyObjects) +
                            " objects with the nested templates copied in, found more"});
    }
}

// [SECTION] Building

void Content::Build(Load& load, const std::vector<std::size_t>& nestingOrder, ContentErrors& problems) {
    _imports->Adopt(load.files);
    // Every asset first, so that references between them (in any direction) find their target.
    for (const ParsedContent& file : load.files) {
        if (file.kind != ContentKind::Asset && file.kind != ContentKind::Template) continue;
        _assets[file.path] = file.kind == ContentKind::Asset ? &_world.CreateAsset(file.assetType, file.path)
                                                             : &_world.CreateAsset<Template>(file.path);
        _loadedPaths->Add(file.path);
    }
    for (const ParsedContent& file : load.files) {
        if (file.kind != ContentKind::Asset) continue;
        // Asset files hold no objects; their references all name other files.
        const std::vector<GameObject*> noObjects;
        const std::vector<std::vector<Component*>> noComponents;
        ContentErrors errors;
        BuildLinker linker(*this, file, noObjects, noComponents);
        ReadScope scope{_root, file.path, errors, linker};
        Write(scope, WholeOf(*_assets.at(file.path)), file, file.assetFields);
    }
    // Once every asset is written, so that a check can read the assets a reference names.
    for (const ParsedContent& file : load.files)
        if (file.kind == ContentKind::Asset)
            CheckBuilt(*_assets.at(file.path), file.path, "/fields", problems);
    for (std::size_t i : nestingOrder) {
        const ParsedContent& file = load.files[i];
        std::unique_ptr<Prototype> prototype = BuildPrototype(file, problems);
        if (file.kind == ContentKind::Template)
            static_cast<Template*>(_assets.at(file.path))->_prototype = std::move(prototype);
        else
            _scenes[file.path] = std::move(prototype);
    }
}

void Content::Write(ReadScope& scope, void* whole, const ParsedContent& parsed,
                    const std::vector<ParsedField>& fields) {
    for (const ParsedField& field : fields) {
        ReadValue(*field.field->ops, *field.value, field.field->address(field.declaring->Cast(whole)),
                  ReadContext(scope, field.place.pointer));
        // The same readers passed these values when the file was parsed.
        if (!scope.errors.Empty()) {
            ContentError error = scope.errors.List().front();
            error.jsonPath = PointerOf(parsed, {field.place.object, error.jsonPath});
            throw InvalidOperationError("Content: " + error.ToString());
        }
    }
}

// Every file of a load whose build a check refused goes again, with what it imported.
void Content::Unbuild(const Load& load) {
    for (const ParsedContent& file : load.files) {
        _imports->Release(file.path);
        _scenes.erase(file.path);
        auto it = _assets.find(file.path);
        if (it == _assets.end()) continue;
        Asset* made = it->second;
        _assets.erase(it);
        _loadedPaths->Remove(file.path);
        _world.DestroyAsset(*made);
    }
}

std::unique_ptr<Prototype> Content::BuildPrototype(const ParsedContent& parsed, ContentErrors& problems) {
    auto scene = std::make_unique<Scene>(_world, parsed.path);
    std::vector<GameObject*> objects(parsed.objects.size());
    std::vector<std::vector<Component*>> components(parsed.objects.size());
    for (std::size_t i = 0; i < parsed.objects.size(); ++i) {
        const ParsedObject& object = parsed.objects[i];
        GameObject* parent = object.parent < 0 ? nullptr : objects[static_cast<std::size_t>(object.parent)];
        GameObject* made = nullptr;
        if (!object.nestedTemplate.empty()) {
            made = &static_cast<Template*>(FindLoaded(object.nestedTemplate))
                        ->Built()
                        .CloneUnloaded(*scene, parent);
        } else {
            made = &scene->CreateGameObject("GameObject", parent);
            for (const ParsedComponent& component : object.components) {
                Component& added = made->AddComponent(component.type);
                if (!component.enabled) added.SetEnabled(false);
                components[i].push_back(&added);
            }
        }
        if (object.name) made->SetName(*object.name);
        if (object.active) made->SetActive(*object.active);
        if (object.position) made->SetLocalPosition(*object.position);
        if (object.rotation) made->SetLocalRotation(*object.rotation);
        if (object.scale) made->SetLocalScale(*object.scale);
        objects[i] = made;
    }
    ContentErrors errors;
    BuildLinker linker(*this, parsed, objects, components);
    ReadScope scope{_root, parsed.path, errors, linker};
    for (std::size_t i = 0; i < parsed.objects.size(); ++i)
        for (std::size_t c = 0; c < components[i].size(); ++c)
            Write(scope, WholeOf(*components[i][c]), parsed, parsed.objects[i].components[c].fields);
    for (std::size_t i = 0; i < parsed.objects.size(); ++i)
        for (std::size_t c = 0; c < components[i].size(); ++c)
            CheckBuilt(*components[i][c], parsed.path,
                       ObjectPointer(parsed, static_cast<int>(i)) + "/components/" + std::to_string(c) +
                           "/fields",
                       problems);
    return std::make_unique<Prototype>(std::move(scene));
}

} // namespace rl
