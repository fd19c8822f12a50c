#include "engine/assets/template.h"

#include "engine/core/errors.h"
#include "engine/scene/game_object.h"

namespace rl {

Template::Template() = default;
Template::~Template() = default;

const Prototype& Template::Built() const {
    // Only while Content builds the files of one load, which never instantiates.
    if (!_prototype) throw InvalidOperationError("Template " + Name() + " is not built yet.");
    return *_prototype;
}

GameObject& Template::Instantiate(World& world, Scene& into, const InstantiateParams& params) const {
    return Built().Instantiate(world, into, params);
}

const GameObject& Template::PrototypeRoot() const {
    return Built().Root(0);
}

} // namespace rl
