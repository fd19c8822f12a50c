/*
 * Keeps two maps under the template's path: the load handles, and the finished templates that Get
 * has already waited for. LoadAsync fills only the first; Get fills the second once a load
 * succeeds. A path in the results therefore also has a load, and Release and OnDestroy clear both
 * together.
 */
#include "game/levels/level_template_cache.h"

#include "engine/assets/template_loading.h"
#include "engine/core/errors.h"
#include "engine/scene/world.h"

namespace rl {
namespace {

// Refuses an empty reference, so no load is ever keyed by an empty path.
const std::string& PathOf(const AssetReference& assetReference) {
    if (assetReference.IsEmpty()) throw ArgumentNullError("assetReference");
    return assetReference.path;
}

} // namespace

TemplateLoad LevelTemplateCache::LoadAsync(const AssetReference& assetReference) {
    const std::string& path = PathOf(assetReference);
    auto it = _currentOperations.find(path);
    // A failed load is not kept: asking again retries it.
    if (it != _currentOperations.end() && !(it->second.IsDone() && !it->second.Succeeded()))
        return it->second;
    TemplateLoad load = LoadTemplateAsync(GetWorld(), path);
    // Assigns over an existing entry, since a failed load may still sit under this path.
    _currentOperations.insert_or_assign(path, load);
    return load;
}

const Template& LevelTemplateCache::Get(const AssetReference& assetReference) {
    const std::string& path = PathOf(assetReference);
    if (auto done = _results.find(path); done != _results.end()) return *done->second;
    TemplateLoad load = LoadAsync(assetReference);
    load.Wait();
    if (!load.Succeeded()) {
        // Dropped before throwing, so the next request starts a new load.
        _currentOperations.erase(path);
        throw TemplateLoadError("The level template " + path + " could not be loaded: " + load.Error());
    }
    _results.emplace(path, load.Result());
    return *load.Result();
}

void LevelTemplateCache::Release(const AssetReference& assetReference) {
    const std::string& path = PathOf(assetReference);
    auto it = _currentOperations.find(path);
    // No load means no result either, so there is nothing more to erase.
    if (it == _currentOperations.end()) return;
    it->second.Release();
    _currentOperations.erase(it);
    _results.erase(path);
}

bool LevelTemplateCache::Holds(const AssetReference& assetReference) const {
    return _currentOperations.count(PathOf(assetReference)) != 0;
}

void LevelTemplateCache::OnDestroy() {
    // Handles are released before the maps forget them.
    for (auto& [path, load] : _currentOperations)
        load.Release();
    _currentOperations.clear();
    _results.clear();
}

} // namespace rl
