#pragma once

namespace rl {

// The camera rig's interfaces and components (virtual cameras, the rig's settings) and the
// position and parent constraints, with the designer spelling of their values.
void RegisterCameraTypes();

} // namespace rl
