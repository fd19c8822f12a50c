#pragma once

namespace rl {

// The physics' components, its material asset and the value types designer data sets on them.
void RegisterPhysicsTypes();

} // namespace rl
