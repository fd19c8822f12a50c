#pragma once

namespace rl {

void RegisterEconomyTypes();

} // namespace rl
