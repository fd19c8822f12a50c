#pragma once

namespace rl {

// Entities, despawnable objects, despawners and pools.
void RegisterEntityTypes();

} // namespace rl
