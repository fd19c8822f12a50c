#pragma once
// The game's font, made from its bytes with a few more at the end, different at each call. Fonts
// made from the same bytes are one shared font, so a test that watches a font (and its atlases) go
// when its holders let go needs one that nothing else in the test process holds.

#include "engine/assets/import/font_import.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace rl::test {

inline std::shared_ptr<const FontData> UnsharedGameFont() {
    static uint32_t calls = 0;
    std::ifstream in(std::filesystem::path(RIDGELINE_CONTENT_DIR) / "fonts/DejaVuSans-Bold.ttf",
                     std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    ++calls;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(calls >> (8 * i)));
    return SharedFontData(std::move(bytes));
}

} // namespace rl::test
