#pragma once
// Loading templates and scene files in the background: the file and every file it needs are read
// and checked on the worker thread (ParseContentFile), then built on the main thread by the
// world's Content. A load is keyed by the file's path, so requests for one file share it.

#include "engine/core/async_load.h"
#include "engine/scene/async_scene_load.h"

#include <string>

namespace rl {

class Content;
class Template;
class World;

// Fails with every content error of the files involved when any has one.
LoadHandle<const Template*> LoadTemplateAsync(World& world, const std::string& path);

// A scene preparation (World::RegisterPreparedScene) that reads a scene file on the worker.
ScenePreparation PrepareSceneFile(Content& content, std::string path);

} // namespace rl
