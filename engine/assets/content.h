#pragma once
// Designer data: assets, templates and scenes read from JSON files in the content folder.
//
//     Content content(world, "content");
//     std::vector<ContentError> errors;
//     Template* car = content.LoadTemplate("templates/car.json", errors);
//     world.RegisterScene("level_01", content.SceneBuilderFor("scenes/level_01.json"));
//
// Loading is all or nothing. A load reads the file and every file it needs that is not loaded yet
// (nested templates, assets it refers to), checks all of them, and builds them only when none has
// an error: a bad file leaves nothing behind in the world, and the errors of every file involved
// are reported, not just the first (up to kMaxErrorsPerFile a file). Loaded files are kept by path (a second
// load answers the same object); failed ones are not, so that a retry reads them again.
//
// A load has two steps, split so that the first can run on a worker thread:
//   1. ParseContentFile (parsed_content.h): read, parse and check one file on its own. Pure: it
//      reads only files and the type registry.
//   2. Content::LoadParsed (main thread): parse what is still missing, check what needs several
//      files (the kind and type of each referenced file, cycles of nested templates, the depth and
//      size of hierarchies with their nested templates), then build the assets and template
//      prototypes, and run the types' checks of built data (TypeInfo::checkLoaded) on each asset
//      and component built. A problem found by those undoes the whole build.
// LoadAsset and LoadTemplate do both on the calling thread.
//
// Nothing here recurses as deep as the data goes: files are gathered and ordered with explicit
// stacks (a chain of nested templates can be as long as the folder), and what does recurse over
// one document or hierarchy is bounded by kMaxJsonDepth and kMaxObjectDepth.
//
// Files an importer reads (models, images, sounds, fonts: import/importers.h) are referred to as
// typed assets ({"asset": "textures/sign.png"} in a Ref<Image> field). They are decoded in step 1
// when it runs on the worker, made in step 2, and destroyed with the last template or scene that
// refers to them (import/import_store.h).

#include "engine/assets/content_error.h"
#include "engine/assets/content_path.h"
#include "engine/assets/loaded_paths.h"
#include "engine/assets/parsed_content.h"
#include "engine/scene/scene.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rl {

// Objects nested in one another, counting those of nested templates, at most. Hierarchies are
// walked recursively when they are built, woken, activated and destroyed; designer data needs a
// handful of levels, not thousands.
inline constexpr std::size_t kMaxObjectDepth = 64;
// Objects of one template or scene with its nested templates copied in, at most. Each instance of
// a nested template is a copy, so a few small files nesting each other many times could
// otherwise ask for billions.
inline constexpr std::size_t kMaxHierarchyObjects = 100000;

class Asset;
class ImportStore;
class Prototype;
class Template;
class World;

class Content {
public:
    // Types must all be registered by now: ParseContentFile relies on the registry not changing.
    Content(World& world, std::filesystem::path root);
    ~Content();
    Content(const Content&) = delete;
    Content& operator=(const Content&) = delete;

    const std::filesystem::path& Root() const { return _root; }

    // An asset file or a template file (a Template is an asset); null with errors otherwise.
    Asset* LoadAsset(std::string_view path, std::vector<ContentError>& errors);
    Template* LoadTemplate(std::string_view path, std::vector<ContentError>& errors);
    // Step 2 alone: `parsed` holds results of ParseContentFile for `path` and any of the files it
    // needs (ParsedContent::dependencies names them); the others are read now. Main thread.
    Asset* LoadParsed(std::string_view path, std::vector<ParsedContent> parsed,
                      std::vector<ContentError>& errors);
    // The asset or template already loaded from `path`, or null.
    Asset* FindLoaded(std::string_view path) const;
    // The paths of every asset and template loaded, for the loader's worker to ask (loaded_paths.h).
    std::shared_ptr<const LoadedPaths> LoadedFiles() const { return _loadedPaths; }

    // Builds the roots of a scene file into the scene the world is loading. On errors it throws a
    // ContentLoadError with all of them, and the world drops the half-made scene. The builder keeps
    // a pointer to this Content, which must outlive the world's use of it.
    SceneBuilder SceneBuilderFor(std::string path);
    // The same from files already parsed (on a worker, see template_loading.h): builds the scene
    // file's roots into `scene`, or throws ContentLoadError.
    void BuildScene(const std::string& path, std::vector<ParsedContent> parsed, Scene& scene);

    // Unloads a template loaded before, and the imported assets only it held; copies made of it
    // stay, their references to those assets reading as null. The Template itself is destroyed:
    // whoever kept it (a load handle's result, a cache) lets go first. False when it was not
    // loaded.
    bool UnloadTemplate(std::string_view path);
    // How many imported assets are loaded.
    std::size_t ImportedCount() const;

    // Loads every *.json file under the root as one load and imports every file an importer reads:
    // every error found, each once (at most kMaxErrorsPerFile a file), with those of the walk
    // (folders that cannot be read, links that cannot be followed or lead out of the root). Each
    // file is read and checked once however many others need it.
    ContentErrors ValidateAll();
    // The same over a listing the caller made of the root (ListContentFiles), so that one walk of
    // the folder serves both the check and a count of its files.
    ContentErrors Validate(ContentListing listing);

private:
    struct Load;
    class BuildLinker;
    enum Kinds : unsigned { kAsset = 1, kTemplate = 2, kScene = 4, kAny = 7 };

    bool LoadPath(std::string_view path, unsigned allowed, std::vector<ParsedContent> parsed,
                  std::vector<ContentError>& errors);
    bool LoadFiles(const std::vector<std::string>& paths, unsigned allowed, std::vector<ParsedContent> parsed,
                   ContentErrors& errors);
    const Prototype* LoadScene(const std::string& path, std::vector<ContentError>& errors);
    void Gather(const std::vector<std::string>& paths, Load& load,
                std::unordered_map<std::string, ParsedContent>& parsed);
    ContentKind KindOf(const std::string& path, const Load& load, TypeId& type) const;
    void CheckDependencies(const Load& load, ContentErrors& errors) const;
    std::vector<std::size_t> NestingOrder(const Load& load, ContentErrors& errors) const;
    void CheckHierarchies(const Load& load, const std::vector<std::size_t>& nestingOrder,
                          ContentErrors& errors) const;
    void Build(Load& load, const std::vector<std::size_t>& nestingOrder, ContentErrors& problems);
    void Unbuild(const Load& load);
    std::unique_ptr<Prototype> BuildPrototype(const ParsedContent& parsed, ContentErrors& problems);
    void Write(ReadScope& scope, void* whole, const ParsedContent& parsed,
               const std::vector<ParsedField>& fields);

    World& _world;
    std::filesystem::path _root;
    // Changed on the main thread only, each change also made to _loadedPaths.
    std::unordered_map<std::string, Asset*> _assets;
    std::shared_ptr<LoadedPaths> _loadedPaths = std::make_shared<LoadedPaths>();
    std::unordered_map<std::string, std::unique_ptr<Prototype>> _scenes;
    std::unique_ptr<ImportStore> _imports;
};

} // namespace rl
