#pragma once
// The UI pass of a frame as plain data: quads in screen pixels, each with its texture, colour,
// texture coordinates, clip rectangle and effects, in drawing order (the first is drawn first, the
// last on top). The UI module builds it in OnRenderUi (engine/ui) and hands it to the renderer,
// which draws it over the 3D pass with alpha blending; the headless renderer only keeps it.

#include "engine/assets/import/image_import.h"
#include "engine/core/object.h"
#include "engine/render/draw_list.h"
#include "platform/render.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace rl {

// A picture of one channel, a byte a pixel, rows from the top: a font atlas's glyph coverage. A GPU
// renderer draws it as white with the coverage as alpha, so that a quad's colour tints it, and
// takes the pixels as it uploads them: a baked atlas never changes and nothing else reads them.
struct CoverageImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// The picture a quad samples: an image, a coverage image, a texture code fills (`filled`, platform/render.h:
// a video's picture, which the renderer takes at the version it has), or the picture a model pass of the list
// draws into (`rendered`); none when all are null (the quad is its colour only). A texture that changes while
// its owner lives raises `revision`, so that a renderer uploads it again (a font's atlas baked anew may sit
// where a dropped one was, so each has a revision of its own); one whose owner has gone is dropped by the
// renderer.
struct UiTexture {
    ObjectId owner;
    const ImageData* image = nullptr;
    uint64_t revision = 0;
    TextureHandle filled;
    TextureHandle rendered;
    CoverageImage* coverage = nullptr;

    friend bool operator==(const UiTexture& a, const UiTexture& b) {
        return a.owner == b.owner && a.image == b.image && a.coverage == b.coverage &&
               a.revision == b.revision && a.filled == b.filled && a.rendered == b.rendered;
    }
};

// What a quad's pixels go through after the texture and the colour.
struct UiEffects {
    float greyscale = 0.0f; // 0 the colours as they are, 1 their luminance only
    // A bright band sweeping across the quad: its strength (0 none, 1 up to white), where its middle
    // is across the quad's texture coordinates (0 the left edge, 1 the right one) and its width.
    float shineStrength = 0.0f;
    float shinePosition = 0.5f;
    float shineWidth = 0.25f;

    friend bool operator==(const UiEffects&, const UiEffects&) = default;
};

struct UiQuad {
    // Screen pixels from the window's top-left, y down, in order around the quad (drawn as the
    // triangles 0-1-2 and 0-2-3); a triangle repeats its last corner.
    std::array<glm::vec2, 4> corners{};
    // Texture coordinates of the corners: (0, 0) the image's top-left, (1, 1) its bottom-right.
    std::array<glm::vec2, 4> uvs{};
    glm::vec4 color{1.0f}; // straight alpha, times the texture's
    UiTexture texture;
    // Pixels outside it are not drawn: min x, min y, max x, max y in screen pixels.
    glm::vec4 clip{-1e9f, -1e9f, 1e9f, 1e9f};
    UiEffects effects;
    // A world-space canvas's quad: metres in front of the camera at each corner, so that the 3D pass's
    // nearer surfaces hide it. 0 for a screen-space quad, which is drawn over everything.
    glm::vec4 depths{0.0f};
};

// A 3D object drawn into a texture before the quads (a UI model view's): `frame` seen from its
// camera, `width` x `height` pixels, transparent where nothing is drawn.
struct UiModelPass {
    TextureHandle texture;
    int width = 0;
    int height = 0;
    FrameDrawList frame;
};

struct UiDrawList {
    float screenWidth = 0.0f; // the pixels the corners are in (the window's size)
    float screenHeight = 0.0f;
    std::vector<UiQuad> quads;
    // Only those that are shown this frame: a hidden or clipped-out view asks for none.
    std::vector<UiModelPass> modelPasses;
};

// The draw calls a GPU renderer makes of the list: one a run of quads with the same texture (the
// order must stay, so runs are not merged).
std::size_t UiBatchCount(const UiDrawList& list);

} // namespace rl
