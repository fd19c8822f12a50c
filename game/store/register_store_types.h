#pragma once

namespace rl {

// The skin storage and what reacts to it.
void RegisterStoreTypes();

} // namespace rl
