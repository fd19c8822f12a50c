#pragma once

namespace rl {

// The objects a level puts on its track for the vehicles to meet.
void RegisterInteractionTypes();

} // namespace rl
