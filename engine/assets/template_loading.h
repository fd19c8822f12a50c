#pragma once
// Loading templates and scene files in the background: the file and every file it needs are read
// and checked on the worker thread (ParseContentFile), then built on the main thread by the
// world's Content. A load is keyed by the file's path, so requests for one file share it.

#include "engine/assets/loaded_paths.h"
#include "engine/assets/parsed_content.h"
#include "engine/core/async_load.h"
#include "engine/scene/async_scene_load.h"

#include <filesystem>
#include <string>
#include <vector>

namespace rl {

class Content;
class Template;
class World;

// What a load reads on the worker: the file at `path` and, breadth first, every file it names that
// has no error of its own and that `loaded` does not hold, each parsed with the files it imports
// decoded. A loaded file's own needs were loaded with it: the build would discard them unread, and
// a scene loaded again for every level names dozens.
std::vector<ParsedContent> ParseWithDependencies(const std::filesystem::path& root, const std::string& path,
                                                 const LoadedPaths& loaded, LoadProgress& progress);

// Fails with every content error of the files involved when any has one.
LoadHandle<const Template*> LoadTemplateAsync(World& world, const std::string& path);

// A scene preparation (World::RegisterPreparedScene) that reads a scene file on the worker.
ScenePreparation PrepareSceneFile(Content& content, std::string path);

} // namespace rl
