#pragma once

namespace rl {

// The HUD's and result banners' components.
void RegisterGameUiTypes();

} // namespace rl
