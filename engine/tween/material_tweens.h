#pragma once
// Tweens of a mesh renderer's material colours: the renderer's own copy of part `part`'s material
// (MeshRenderer::MaterialAt), so that one object changing colour never tints the others. `field`
// is the colour's designer name ("_color", "_emission"). A part past the renderer's or a field that
// is no colour is an error in the log, and no tween is made.

#include "engine/core/color.h"
#include "engine/core/gradient.h"
#include "engine/tween/tween.h"

#include <cstddef>
#include <string>

namespace rl {

class MeshRenderer;

Tween MaterialColorTo(MeshRenderer& renderer, std::size_t part, Color color, double duration,
                      std::string field = "_color");
Tween MaterialGradient(MeshRenderer& renderer, std::size_t part, Gradient gradient, double duration,
                       std::string field = "_color");

} // namespace rl
