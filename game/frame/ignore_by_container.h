#pragma once
// An empty component that keeps every component of its scene object out of containers.

#include "engine/scene/component.h"
#include "game/frame/dependency_container.h"

namespace rl {

class IgnoreByContainer final : public Component, public IIgnoreByContainer {};

} // namespace rl
