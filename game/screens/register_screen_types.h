#pragma once

namespace rl {

// The screens, their listeners, buttons and animations, and the timing designers give them.
void RegisterScreenTypes();

} // namespace rl
