#include "engine/assets/content.h"

#include "engine/assets/asset.h"
#include "engine/assets/content_path.h"
#include "engine/assets/import/import_store.h"
#include "engine/assets/import/importers.h"
#include "engine/assets/prototype.h"
#include "engine/assets/template.h"
#include "engine/core/errors.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

#include <algorithm>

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
    _imports->Release(unloaded->Name());
    _world.DestroyAsset(*unloaded);
    return true;
}

std::size_t Content::ImportedCount() const {
    return _imports->Count();
}

std::vector<ContentError> Content::ValidateAll() {
    std::vector<ContentError> all;
    for (const std::string& file : ListContentFiles(_root)) {
        std::vector<ContentError> errors;
        if (IsImportedPath(file))
            errors = CheckImportedFile(_root, file);
        else
            LoadPath(file, kAny, {}, errors);
        // A broken file is read again by every file that needs it; its errors are said once.
        for (ContentError& error : errors)
            if (std::find(all.begin(), all.end(), error) == all.end()) all.push_back(std::move(error));
    }
    return all;
}

// [SECTION] Loading

bool Content::LoadPath(std::string_view path, unsigned allowed, std::vector<ParsedContent> parsed,
                       std::vector<ContentError>& errors) {
    const std::string key(path);
    Load load;
    TypeId type = nullptr;
    ContentKind kind = KindOf(key, load, type);
    if (kind == ContentKind::Unknown) {
        std::unordered_map<std::string, ParsedContent> byPath;
        for (ParsedContent& file : parsed)
            byPath[file.path] = std::move(file);
        Gather(key, load, byPath);
        kind = KindOf(key, load, type);
    }

    std::vector<ContentError> found;
    for (const ParsedContent& file : load.files)
        found.insert(found.end(), file.errors.begin(), file.errors.end());
    unsigned bit = 0;
    if (kind == ContentKind::Asset) bit = kAsset;
    if (kind == ContentKind::Template) bit = kTemplate;
    if (kind == ContentKind::Scene) bit = kScene;
    if (bit && !(allowed & bit)) {
        const char* expected = allowed == kTemplate ? "a template file"
                               : allowed == kScene  ? "a scene file"
                                                    : "an asset or template file";
        found.push_back({key, "", std::string("expected ") + expected + ", found " + KindText(kind, type)});
    }
    CheckDependencies(load, found);
    std::vector<std::size_t> nestingOrder = NestingOrder(load, found);
    _imports->Decode(_root, load.files, found);
    if (!found.empty()) {
        errors.insert(errors.end(), found.begin(), found.end());
        return false;
    }
    Build(load, nestingOrder);
    return true;
}

void Content::Gather(const std::string& path, Load& load,
                     std::unordered_map<std::string, ParsedContent>& parsed) {
    TypeId type = nullptr;
    if (KindOf(path, load, type) != ContentKind::Unknown || load.index.count(path)) return;
    auto given = parsed.find(path);
    load.index[path] = load.files.size();
    load.files.push_back(given != parsed.end() ? std::move(given->second) : ParseContentFile(_root, path));
    std::vector<std::string> needed;
    for (const ContentDependency& dependency : load.files.back().dependencies)
        needed.push_back(dependency.path);
    for (const std::string& next : needed)
        Gather(next, load, parsed);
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

void Content::CheckDependencies(const Load& load, std::vector<ContentError>& errors) const {
    for (const ParsedContent& file : load.files) {
        for (const ContentDependency& dependency : file.dependencies) {
            TypeId type = nullptr;
            const ContentKind kind = KindOf(dependency.path, load, type);
            if (kind == ContentKind::Unknown) continue;
            if (dependency.kind == ContentDependency::Kind::NestedTemplate) {
                if (kind != ContentKind::Template)
                    errors.push_back({file.path, dependency.pointer,
                                      "expected a template file, found " + KindText(kind, type)});
            } else if (kind == ContentKind::Scene) {
                errors.push_back({file.path, dependency.pointer,
                                  "expected an asset or template file, found a scene file"});
            } else if (!IsAssignable(type, dependency.target)) {
                errors.push_back({file.path, dependency.pointer,
                                  "expected a reference to a " + dependency.target->name + ", found " +
                                      Json(dependency.path).dump() + ", " + KindText(kind, type)});
            }
        }
    }
}

// The files of the load that hold objects, each after every template nested in it; a template
// that ends up including itself is an error where the cycle closes.
std::vector<std::size_t> Content::NestingOrder(const Load& load, std::vector<ContentError>& errors) const {
    enum class Mark { New, Open, Done };
    std::vector<Mark> marks(load.files.size(), Mark::New);
    std::vector<std::size_t> order;
    std::vector<std::size_t> open;
    auto visit = [&](auto& self, std::size_t i) -> void {
        marks[i] = Mark::Open;
        open.push_back(i);
        for (const ContentDependency& dependency : load.files[i].dependencies) {
            if (dependency.kind != ContentDependency::Kind::NestedTemplate) continue;
            auto next = load.index.find(dependency.path);
            if (next == load.index.end()) continue; // loaded before
            if (marks[next->second] == Mark::Open) {
                std::string cycle;
                auto from = std::find(open.begin(), open.end(), next->second);
                for (auto it = from; it != open.end(); ++it)
                    cycle += load.files[*it].path + " -> ";
                errors.push_back({load.files[i].path, dependency.pointer,
                                  "expected a template that does not include itself, found the cycle " +
                                      cycle + dependency.path});
            } else if (marks[next->second] == Mark::New) {
                self(self, next->second);
            }
        }
        open.pop_back();
        marks[i] = Mark::Done;
        if (load.files[i].kind == ContentKind::Template || load.files[i].kind == ContentKind::Scene)
            order.push_back(i);
    };
    for (std::size_t i = 0; i < load.files.size(); ++i)
        if (marks[i] == Mark::New) visit(visit, i);
    return order;
}

// [SECTION] Building

void Content::Build(Load& load, const std::vector<std::size_t>& nestingOrder) {
    _imports->Adopt(load.files);
    // Every asset first, so that references between them (in any direction) find their target.
    for (const ParsedContent& file : load.files) {
        if (file.kind == ContentKind::Asset)
            _assets[file.path] = &_world.CreateAsset(file.assetType, file.path);
        if (file.kind == ContentKind::Template) _assets[file.path] = &_world.CreateAsset<Template>(file.path);
    }
    for (const ParsedContent& file : load.files) {
        if (file.kind != ContentKind::Asset) continue;
        // Asset files hold no objects; their references all name other files.
        const std::vector<GameObject*> noObjects;
        const std::vector<std::vector<Component*>> noComponents;
        std::vector<ContentError> errors;
        BuildLinker linker(*this, file, noObjects, noComponents);
        ReadScope scope{_root, file.path, errors, linker};
        Write(scope, WholeOf(*_assets.at(file.path)), file.assetFields);
    }
    for (std::size_t i : nestingOrder) {
        const ParsedContent& file = load.files[i];
        std::unique_ptr<Prototype> prototype = BuildPrototype(file);
        if (file.kind == ContentKind::Template)
            static_cast<Template*>(_assets.at(file.path))->_prototype = std::move(prototype);
        else
            _scenes[file.path] = std::move(prototype);
    }
}

void Content::Write(ReadScope& scope, void* whole, const std::vector<ParsedField>& fields) {
    for (const ParsedField& field : fields)
        ReadValue(*field.field->ops, *field.value, field.field->address(field.declaring->Cast(whole)),
                  ReadContext(scope, field.pointer));
    // The same readers passed these values when the file was parsed.
    if (!scope.errors.empty()) throw InvalidOperationError("Content: " + scope.errors.front().ToString());
}

std::unique_ptr<Prototype> Content::BuildPrototype(const ParsedContent& parsed) {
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
    std::vector<ContentError> errors;
    BuildLinker linker(*this, parsed, objects, components);
    ReadScope scope{_root, parsed.path, errors, linker};
    for (std::size_t i = 0; i < parsed.objects.size(); ++i)
        for (std::size_t c = 0; c < components[i].size(); ++c)
            Write(scope, WholeOf(*components[i][c]), parsed.objects[i].components[c].fields);
    return std::make_unique<Prototype>(std::move(scene));
}

} // namespace rl
