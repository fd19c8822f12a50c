#pragma once
// Tweens of plain values, through a getter and a setter: how game code tweens anything the engine
// has no tween of (an image's fill, a gauge, a light's strength). The getter is asked once, as the
// tween starts; the setter gets each step's value. Without SetLink such a tween dies with the
// scene that was active when it was made (engine/tween/tween_system.h); link it to the object
// that owns the value when that one may go sooner.
//
// Also here: delayed calls and sequences, which have no value of their own.

#include "engine/core/color.h"
#include "engine/core/gradient.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"

#include <functional>

namespace rl {

class World;

Tween TweenFloat(World& world, std::function<float()> get, std::function<void(float)> set, float to,
                 double duration);
// Channel by channel, alpha too.
Tween TweenColor(World& world, std::function<Color()> get, std::function<void(Color)> set, Color to,
                 double duration);
// The gradient's colour at the eased progress.
Tween TweenGradient(World& world, std::function<void(Color)> set, Gradient gradient, double duration);
// `callback` after `delay` seconds (game time, unless SetRealTime).
Tween DelayedCall(World& world, double delay, std::function<void()> callback);
Sequence MakeSequence(World& world);

// For the makers of colour tweens (materials): a colour as a tween's vector, and back.
glm::vec4 ColorVector(Color color);
Color VectorColor(glm::vec4 vector);

} // namespace rl
