#pragma once

namespace rl {

// The driving components: the player's drive, the wheel drive, the height moves, the stabilisers
// and the inversion record.
void RegisterDrivingTypes();

} // namespace rl
