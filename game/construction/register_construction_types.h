#pragma once

namespace rl {

void RegisterConstructionTypes();

} // namespace rl
