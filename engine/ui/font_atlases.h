#pragma once
// The world's font atlases (an engine system, FindSystem<FontAtlases>): one per font and pixel
// height, shared by every Text that draws with them, dropped at the end of the frame in which
// their font's asset went or after a few seconds of frames in which no text drew with them.

#include "engine/scene/engine_system.h"
#include "engine/ui/font_atlas.h"

namespace rl::ui {

class FontAtlases final : public IEngineSystem {
public:
    std::string Name() const override { return "FontAtlases"; }
    // About five seconds at 60 frames a second: a screen that comes back soon finds its atlases.
    static constexpr int kIdleFrames = 300;

    void OnFrameEnd(World& /*world*/) override { _cache.DropUnused(kIdleFrames); }

    FontAtlasCache& Cache() { return _cache; }

private:
    FontAtlasCache _cache;
};

} // namespace rl::ui
