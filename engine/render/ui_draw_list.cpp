/*
 * Counts runs of neighbouring quads that share a texture: textures A, A, B, A make three.
 */
#include "engine/render/ui_draw_list.h"

namespace rl {

std::size_t UiBatchCount(const UiDrawList& list) {
    std::size_t batches = 0;
    for (std::size_t i = 0; i < list.quads.size(); ++i)
        if (i == 0 || !(list.quads[i].texture == list.quads[i - 1].texture)) ++batches;
    return batches;
}

} // namespace rl
