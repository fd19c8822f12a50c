#pragma once
// The saved plot of every completed construction set.

#include "game/persistence/model_description.h"

#include <cstdint>
#include <tuple>
#include <vector>

namespace rl {

struct ConstructionPlacementModel {
    // Entry i is the plot of set i, or InvalidPlacementIndex; sets past the end have no plot either.
    static constexpr int32_t InvalidPlacementIndex = -1;
    std::vector<int32_t> SetsPlacementIndices;
    bool operator==(const ConstructionPlacementModel&) const = default;
};

template <>
struct ModelDescription<ConstructionPlacementModel> {
    static constexpr std::string_view ClassName = "ConstructionPlacementModel";
    static constexpr bool IsValueType = false;
    static constexpr auto Fields =
        std::make_tuple(Field{"SetsPlacementIndices", &ConstructionPlacementModel::SetsPlacementIndices});
};

} // namespace rl
