/*
 * Joins the layers of all recognised names into one mask; an unknown name is logged and skipped,
 * so the names after it still count.
 */
#include "game/vehicles/layer_names.h"

#include "engine/core/log.h"

namespace rl {

LayerMask LayerMaskFromNames(const std::vector<std::string>& names, const Object& owner, const char* field) {
    LayerMask mask;
    for (const std::string& name : names) {
        const int layer = Physics::NameToLayer(name);
        // Layer 0 is valid, so only a negative index means the name was not found.
        if (layer >= 0)
            mask = mask | LayerMask::Of(layer);
        else
            log::Error(&owner, "{}: expected a layer the project settings name, found \"{}\"", field, name);
    }
    return mask;
}

} // namespace rl
