#pragma once
// The floating joystick: it appears where a pointer goes down (one no UI element claimed), its
// knob follows that pointer while it drags, and it hides when the pointer is lifted or cancelled.
// The knob goes no further than the radius from the base's centre; dragged beyond, the base
// follows the pointer, so that turning back answers at once instead of after the way back to the
// rim. The axes are the knob's offset over the radius (up is positive), with a dead zone around
// the centre. The input system keeps one (engine/input/input_tracker.h) and shows it in every
// state (InputState::joystick).

#include "platform/input.h"
#include "platform/window.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>
#include <vector>

namespace rl {

struct JoystickSettings {
    float radius = 90.0f;   // window pixels, on a window of the reference size
    float deadZone = 0.15f; // of the radius
    // The window size the radius is meant for: a smaller or larger window (a phone's screen, a
    // high-density display whose window pixels are the display's) scales it by the smaller ratio,
    // so the joystick keeps its size next to the UI, which scales the same way.
    WindowSize reference{1280, 720};
};

// What the radius is multiplied by on a window of `window`'s size; 1 for a window of no size.
float JoystickScale(const JoystickSettings& settings, WindowSize window);

struct FloatingJoystick {
    JoystickSettings settings;
    JoystickView view;
    std::optional<uint32_t> pointer; // the one dragging it, while it is visible
};

// Follows `pointers` (one state's) for a frame, with the radius scaled by `scale`.
void UpdateJoystick(FloatingJoystick& joystick, const std::vector<Pointer>& pointers, float scale);
// Hides it and lets its pointer go (the UI claimed that pointer).
void HideJoystick(FloatingJoystick& joystick);
// Horizontal and vertical, each -1 to 1; 0 while hidden.
glm::vec2 JoystickAxes(const FloatingJoystick& joystick);

} // namespace rl
