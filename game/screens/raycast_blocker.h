#pragma once
// What catches the taps on a closing screen, so that it cannot be operated while its closing
// animation plays: active from Close until the next Open.

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"

namespace rl {

class GameObject;

class IRaycastBlocker {
public:
    virtual ~IRaycastBlocker() = default;
    virtual bool Active() const = 0;
    virtual void SetActive(bool active) = 0;
};

// For screens that block nothing: the flag is kept and does nothing.
class NullRaycastBlocker final : public IRaycastBlocker {
public:
    bool Active() const override { return _active; }
    void SetActive(bool active) override { _active = active; }

private:
    bool _active = false;
};

// An invisible image over the whole screen, in front of its content: while active it takes every
// pointer on the screen's area (the UI hit-tests without regard to alpha). Active is whether the
// image on its object is a raycast target.
class RaycastBlocker final : public Component, public IRaycastBlocker {
public:
    // A child "Raycast Blocker" of `screen`, set up at once: its image transparent, stretched over
    // the screen, last among the screen's children. Nothing waits for Awake, which a hidden
    // screen's children may not get for a long time.
    static RaycastBlocker& CreateOn(GameObject& screen);

    bool Active() const override;
    void SetActive(bool active) override;

    static void Reflect(TypeBuilder<RaycastBlocker>& t) { t.Base<Component>().Implements<IRaycastBlocker>(); }
};

} // namespace rl
