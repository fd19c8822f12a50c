#pragma once
// A scene point that follows the slot's current body, for whatever needs one stable transform to
// follow (the camera): every physics step it moves to the body's world centre of mass.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"

namespace rl {

class CarSwitch;

class CarSwitchReference final : public Component {
public:
    void Construct(Ref<CarSwitch> carSwitch) { _carSwitch = carSwitch; }

    static void Reflect(TypeBuilder<CarSwitchReference>& t) {
        t.Base<Component>().Construct(&CarSwitchReference::Construct);
    }

protected:
    void FixedUpdate() override;

private:
    Ref<CarSwitch> _carSwitch;
};

} // namespace rl
