#pragma once
// The engine's readers for plain value types, one entry per type.

#include "engine/assets/value_reader.h"

#include <utility>
#include <vector>

namespace rl {

std::vector<std::pair<TypeId, ValueReader>> BuiltInValueReaders();

} // namespace rl
