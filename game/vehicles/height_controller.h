#pragma once
// What every vehicle type's height controller shares: the stored height, ignored while the
// controller is disabled, and HeightChanged, raised only when the stored height really changes.
// Each type adds its move: it reads Height() each step, or reacts to the change (OnHeightStored).

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/vehicles/i_height_controller.h"
#include "game/vehicles/stored_height.h"

namespace rl {

class HeightController : public Component, public IHeightController {
public:
    float Height() const override { return _height; }
    void SetHeight(float height) override;
    bool Enabled() const override { return Component::Enabled(); }
    void SetEnabled(bool enabled) override { Component::SetEnabled(enabled); }
    HeightChangedEvent& HeightChanged() override { return _heightChanged; }

    static void Reflect(TypeBuilder<HeightController>& t) {
        t.Base<Component>().Implements<IHeightController>();
    }

protected:
    explicit HeightController(HeightRange range)
        : _range(range) {}

    // A new height is stored; called before HeightChanged is raised.
    virtual void OnHeightStored() {}

private:
    HeightRange _range;
    float _height = 0.0f;
    HeightChangedEvent _heightChanged;
};

// The motorcycle's: it only keeps the height (0 .. 1); MotoRotation turns the bike on its changes.
class MotoHeightController final : public HeightController {
public:
    MotoHeightController()
        : HeightController(HeightRange::ZeroToOne) {}

    static void Reflect(TypeBuilder<MotoHeightController>& t) { t.Base<HeightController>(); }
};

} // namespace rl
