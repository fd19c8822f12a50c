#pragma once
// The types the program itself registers, told apart from the ones tests register for themselves,
// so that a check over "every type of the program" also covers the types added to it later.

#include "engine/core/type_info.h"

#include <span>

namespace rl::test {

// Registers every type as the application does at start-up and remembers which those are. The
// test executables' main calls it once, before any test runs.
void RegisterStartupTypes();
// Those types, in registration order.
std::span<TypeInfo* const> StartupTypes();

} // namespace rl::test
