#pragma once
// A trigger of the game-flow automaton: an asset designers make, so that states and the
// components that fire triggers name the same one. Two triggers are equal only when they are the
// same asset, whatever their names.

#include "engine/core/type_builder.h"
#include "engine/scene/asset.h"

#include <cstddef>
#include <functional>
#include <string>

namespace rl {

class EasyTrigger final : public Asset {
public:
    // The name shown for it: the override when it is set, else the asset's own name.
    std::string DisplayText() const { return _overrideName ? _overridenName : Name(); }

    friend bool operator==(const EasyTrigger& a, const EasyTrigger& b) { return &a == &b; }

    static void Reflect(TypeBuilder<EasyTrigger>& t) {
        t.Base<Asset>()
            .Field("_overrideName", &EasyTrigger::_overrideName)
            .Field("_overridenName", &EasyTrigger::_overridenName);
    }

private:
    bool _overrideName = false;
    std::string _overridenName = "Trigger";
};

} // namespace rl

template <>
struct std::hash<rl::EasyTrigger> {
    std::size_t operator()(const rl::EasyTrigger& trigger) const {
        return std::hash<const void*>{}(&trigger);
    }
};
