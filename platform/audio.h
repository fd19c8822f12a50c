#pragma once
// Sound as the game drives it: clips played, stopped and turned up or down by handle. Volumes are
// linear gains from 0 (silent) to 1 (the clip as recorded); a value outside is clamped, and one
// that is not a number is 0.
//
// A sound that does not loop ends by itself, so its handle can go stale through no fault of the
// caller: Stop and SetVolume on a sound that has ended (or on a null handle) do nothing.

#include "platform/handle.h"

#include <string_view>

namespace rl {

using SoundHandle = Handle<struct SoundTag>;

class IAudio {
public:
    virtual ~IAudio() = default;

    // Starts `clip`, a content path ("sounds/horn.ogg"). A looping sound plays until stopped; the
    // caller stops it at the latest in its OnDestroy. ArgumentError for an empty path.
    virtual SoundHandle Play(std::string_view clip, float volume, bool loop) = 0;
    virtual void Stop(SoundHandle sound) = 0;
    virtual void SetVolume(SoundHandle sound, float volume) = 0;
};

} // namespace rl
