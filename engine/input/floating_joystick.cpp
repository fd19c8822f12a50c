/*
 * Keeps a joystick's view in step with the one pointer that drags it, then reads axes from that
 * view. UpdateJoystick runs once a frame, and JoystickAxes gives the result of the latest update.
 * The pointer's id and the view's visibility are set and cleared together.
 */
#include "engine/input/floating_joystick.h"

#include "engine/input/axes.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace rl {
namespace {

void Follow(JoystickView& view, glm::vec2 at) {
    const glm::vec2 centre(view.centreX, view.centreY);
    const glm::vec2 offset = at - centre;
    const float length = glm::length(offset);
    // With a radius of 90 and a pointer 120 to the right of the centre, the centre moves 30 to the
    // right, leaving the knob exactly on the rim.
    if (length > view.radius) {
        const glm::vec2 followed = at - offset * (view.radius / length);
        view.centreX = followed.x;
        view.centreY = followed.y;
    }
    view.knobX = at.x;
    view.knobY = at.y;
}

} // namespace

float JoystickScale(const JoystickSettings& settings, WindowSize window) {
    if (window.width <= 0 || window.height <= 0) return 1.0f;
    // Against 1280 by 720, a window of 1920 by 1080 gives 1.5, and one of 2560 by 720 gives min(2,
    // 1) = 1.
    return std::min(float(window.width) / float(settings.reference.width),
                    float(window.height) / float(settings.reference.height));
}

void UpdateJoystick(FloatingJoystick& joystick, const std::vector<Pointer>& pointers, float scale) {
    JoystickView& view = joystick.view;
    view.radius = joystick.settings.radius * scale;
    if (joystick.pointer) {
        const auto it = std::find_if(pointers.begin(), pointers.end(),
                                     [&](const Pointer& p) { return p.id == *joystick.pointer; });
        if (it == pointers.end() || !it->IsDown() || it->claimed)
            HideJoystick(joystick);
        else
            Follow(view, {it->x, it->y});
    }
    // A pointer let go above leaves this empty, so another that begins in the same frame can take
    // over at once.
    if (joystick.pointer) return;
    for (const Pointer& pointer : pointers) {
        // A pointer already down does not start the joystick, even if its claim is dropped later.
        if (pointer.phase != PointerPhase::Began || pointer.claimed) continue;
        joystick.pointer = pointer.id;
        view.visible = true;
        view.centreX = view.knobX = pointer.x;
        view.centreY = view.knobY = pointer.y;
        return;
    }
}

void HideJoystick(FloatingJoystick& joystick) {
    joystick.pointer.reset();
    joystick.view.visible = false;
}

glm::vec2 JoystickAxes(const FloatingJoystick& joystick) {
    const JoystickView& view = joystick.view;
    // The radius is 0 until the first update, and it is divided by below.
    if (!view.visible || view.radius <= 0.0f) return glm::vec2(0.0f);
    // Screen y grows downwards; the vertical axis is positive up.
    const glm::vec2 offset(view.knobX - view.centreX, view.centreY - view.knobY);
    return DeadZoned(offset / view.radius, joystick.settings.deadZone);
}

} // namespace rl
