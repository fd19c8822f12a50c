#pragma once
// Pointer events: a component receives them by implementing these interfaces (and naming them in
// its type's registration: `.Implements<IPointerClickHandler>()`). The UI system feeds them from
// the input's pointers at the start of each frame (platform/input.h), on the main thread.
//
// A pointer that goes down is hit-tested (ui_system.h); the event goes to the nearest handler on
// the hit object or up its parents, each kind of event found on its own. That press's handlers then
// get its up (wherever the pointer is), and a click when it comes up over the same clicked handler.
// A press that moves beyond the drag threshold begins a drag on the nearest drag handler of the
// pressed object: begin, a move each frame it moves, end when it comes up; a drag is no click. Two
// pointers down on one pinch handler's subtree pinch it: each frame their distance changes, the
// handler hears by how much (the distance now over the distance before).

#include "engine/core/type_builder.h"

#include <cstdint>
#include <glm/glm.hpp>

namespace rl {
class GameObject;
}

namespace rl::ui {

struct PointerEventData {
    uint32_t pointerId = 0;
    glm::vec2 position{0.0f};      // screen pixels (from the window's top-left, y down)
    glm::vec2 pressPosition{0.0f}; // where it went down
    glm::vec2 delta{0.0f};         // moved since the previous frame
    GameObject* hit = nullptr;     // what is under it now (null over nothing)
    GameObject* pressed = nullptr; // what it went down on
};

struct PinchEventData {
    uint32_t firstPointerId = 0;
    uint32_t secondPointerId = 0;
    glm::vec2 center{0.0f};  // screen pixels, between the two
    float scaleDelta = 1.0f; // the pointers' distance now over their distance in the previous frame
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& event) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& event) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& event) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& event) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& event) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& event) = 0;
};

class IPinchHandler {
public:
    virtual ~IPinchHandler() = default;
    virtual void OnPinch(const PinchEventData& event) = 0;
};

// Start-up only (RegisterUiTypes).
void RegisterPointerEventInterfaces();

} // namespace rl::ui
