#pragma once
// The dependency framework's settings asset. Only UseBakedData changes anything at run time; the
// other fields steer editor and build tooling and are kept so that designer data can carry them.

#include "engine/core/type_builder.h"
#include "engine/scene/asset.h"

#include <string>
#include <string_view>

namespace rl {

class DiSettings final : public Asset {
public:
    // The settings in use: the one found before if it still exists, else the first DiSettings
    // asset of the world, else a new one with the defaults. Needs a world.
    static DiSettings& Instance();
    // False when there is no world to hold settings.
    static bool TryGetInstance(DiSettings*& settings);
    // Settings are available and allow baked functions.
    static bool UseBakedDataNow();

    bool UseBakedData() const { return _useBakedData; }
    bool ShowIconsInHierarchy() const { return _showIconsInHierarchy; }
    bool ShowMissingResolverWarnings() const { return _showMissingResolverWarnings; }
    bool BakeOnBuild() const { return _bakeOnBuild; }
    // Whether a code module of that name is one whose injection is baked ahead of time. The
    // pattern is used trimmed of surrounding blanks.
    bool ShouldBeBaked(std::string_view module) const;

    static void Reflect(TypeBuilder<DiSettings>& t) {
        t.Base<Asset>()
            .Field("_useBakedData", &DiSettings::_useBakedData)
            .Field("_showIconsInHierarchy", &DiSettings::_showIconsInHierarchy)
            .Field("_showMissingResolverWarnings", &DiSettings::_showMissingResolverWarnings)
            .Field("_bakeOnBuild", &DiSettings::_bakeOnBuild)
            .Field("_bakedAssembliesRegex", &DiSettings::_bakedAssembliesRegex);
    }

private:
    bool _useBakedData = true;
    bool _showIconsInHierarchy = true;
    bool _showMissingResolverWarnings = true;
    bool _bakeOnBuild = false;
    std::string _bakedAssembliesRegex = "^ridgeline_game$";
};

} // namespace rl
