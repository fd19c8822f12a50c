#pragma once

namespace rl {

// The particle system's interface and component, with the designer spelling of its values.
void RegisterParticleTypes();

} // namespace rl
