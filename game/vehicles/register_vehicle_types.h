#pragma once

namespace rl {

// The vehicles' types: their interfaces, designer data and components.
void RegisterVehicleTypes();

} // namespace rl
