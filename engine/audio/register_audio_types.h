#pragma once

namespace rl {

// The audio's interfaces (platform/audio.h), its components and the mixer's designer settings.
void RegisterAudioTypes();

} // namespace rl
