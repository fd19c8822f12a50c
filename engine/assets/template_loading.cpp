#include "engine/assets/template_loading.h"

#include "engine/assets/content.h"
#include "engine/assets/template.h"
#include "engine/scene/world.h"

#include <set>

namespace rl {

std::vector<ParsedContent> ParseWithDependencies(const std::filesystem::path& root, const std::string& path,
                                                 const LoadedPaths& loaded, LoadProgress& progress) {
    std::vector<ParsedContent> parsed;
    std::vector<std::string> queue{path};
    std::set<std::string> seen{path};
    ImportDecoder imports(root);
    for (std::size_t next = 0; next < queue.size(); ++next) {
        parsed.push_back(ParseContentFile(root, queue[next]));
        imports.Decode(parsed.back()); // here, so that the main thread only makes the assets
        for (const ContentDependency& dependency : parsed.back().dependencies)
            if (seen.insert(dependency.path).second && !loaded.Contains(dependency.path))
                queue.push_back(dependency.path);
        progress.Report(static_cast<double>(next + 1) / static_cast<double>(queue.size() + 1));
    }
    return parsed;
}

LoadHandle<const Template*> LoadTemplateAsync(World& world, const std::string& path) {
    Content& content = world.GetContent();
    auto finish = [&content, path](std::vector<ParsedContent>&& parsed) -> const Template* {
        std::vector<ContentError> errors;
        Asset* asset = content.LoadParsed(path, std::move(parsed), errors);
        if (!errors.empty()) throw ContentLoadError(std::move(errors));
        auto* loaded = dynamic_cast<Template*>(asset);
        if (!loaded) throw ContentLoadError({{path, "", "expected a template file"}});
        return loaded;
    };
    // Already built (a released load asked for again): nothing to read.
    if (content.FindLoaded(path))
        return world.Loader().Load(
            "template:" + path, [] { return std::vector<ParsedContent>{}; }, finish);
    return world.Loader().Load(
        "template:" + path,
        [root = content.Root(), loaded = content.LoadedFiles(), path](LoadProgress& progress) {
            return ParseWithDependencies(root, path, *loaded, progress);
        },
        finish);
}

ScenePreparation PrepareSceneFile(Content& content, std::string path) {
    // The worker part takes the folder and the loaded paths by value: the world lets its content go
    // before it joins the worker, so a run that ends while a scene is being read must leave that
    // read nothing to lose.
    return [&content, root = content.Root(), loaded = content.LoadedFiles(),
            path = std::move(path)](LoadProgress& progress) -> SceneBuilder {
        auto parsed = std::make_shared<std::vector<ParsedContent>>(
            ParseWithDependencies(root, path, *loaded, progress));
        return
            [&content, path, parsed](Scene& scene) { content.BuildScene(path, std::move(*parsed), scene); };
    };
}

} // namespace rl
