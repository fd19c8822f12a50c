#pragma once
// Designer data names layers, the physics queries take masks: the named layers of the project
// settings, each name that is not one of them logged against its component and field.

#include "engine/physics/physics.h"

#include <string>
#include <vector>

namespace rl {

class Object;

LayerMask LayerMaskFromNames(const std::vector<std::string>& names, const Object& owner, const char* field);

} // namespace rl
