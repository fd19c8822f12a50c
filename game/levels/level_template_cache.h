#pragma once
// Level templates loaded in the background and kept for the whole run, so that the template of the
// next level is ready when its game scene loads. A component of the start-up scene.
//
// Loads are keyed by the template's path: two references naming one file share one load. A load
// that failed is dropped at once, so the next request for it starts afresh; Get reports the
// failure as a TemplateLoadError naming the template and the reason. Templates stay loaded in the
// world's content once built; Release only drops this cache's hold on the load.

#include "engine/assets/asset_reference.h"
#include "engine/core/async_load.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"

#include <map>
#include <stdexcept>
#include <string>

namespace rl {

class Template;

using TemplateLoad = LoadHandle<const Template*>;

class TemplateLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LevelTemplateCache final : public Component {
public:
    // Starts loading unless a load for this template is under way or done; either way the load.
    TemplateLoad LoadAsync(const AssetReference& assetReference);
    // The loaded template; starts the load if needed and blocks until it completes.
    const Template& Get(const AssetReference& assetReference);
    // Forgets this template's load, if there is one.
    void Release(const AssetReference& assetReference);
    bool Holds(const AssetReference& assetReference) const;

    static void Reflect(TypeBuilder<LevelTemplateCache>& t) { t.Base<Component>(); }

protected:
    void OnDestroy() override;

private:
    std::map<std::string, TemplateLoad, std::less<>> _currentOperations;
    std::map<std::string, const Template*, std::less<>> _results;
};

} // namespace rl
