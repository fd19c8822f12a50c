#pragma once
// The world's font atlases (an engine system, FindSystem<FontAtlases>): one per font and pixel
// height, shared by every Text that draws with them, dropped at the end of the frame in which
// their font's asset went.

#include "engine/scene/engine_system.h"
#include "engine/ui/font_atlas.h"

namespace rl::ui {

class FontAtlases final : public IEngineSystem {
public:
    std::string Name() const override { return "FontAtlases"; }
    void OnFrameEnd(World& /*world*/) override { _cache.DropUnused(); }

    FontAtlasCache& Cache() { return _cache; }

private:
    FontAtlasCache _cache;
};

} // namespace rl::ui
