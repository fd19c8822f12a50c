#pragma once
// The ordered list of level templates, one per game. A template may be listed more than once;
// bonus levels are entries whose template declares itself a bonus level.

#include "engine/assets/asset_reference.h"
#include "engine/core/type_builder.h"
#include "engine/scene/asset.h"

#include <cstdint>
#include <vector>

namespace rl {

class LevelSequence final : public Asset {
public:
    int Count() const { return static_cast<int>(_levelTemplates.size()); }
    // Throws ArgumentOutOfRangeError ("index") outside 0..Count()-1, naming the sequence's file.
    const AssetReference& operator[](std::int64_t index) const;
    const std::vector<AssetReference>& LevelTemplates() const { return _levelTemplates; }
    std::vector<AssetReference>& LevelTemplates() { return _levelTemplates; }

    static void Reflect(TypeBuilder<LevelSequence>& t) {
        t.Base<Asset>().Field("_levelTemplates", &LevelSequence::_levelTemplates);
    }

private:
    std::vector<AssetReference> _levelTemplates;
};

} // namespace rl
