#pragma once

namespace rl {

void RegisterAdsTypes();

} // namespace rl
