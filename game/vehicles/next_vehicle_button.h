#pragma once
// The switch button of the keyboard or gamepad (platform/input.h's NextVehicle): each press asks
// the slot's switch for the next vehicle type, as the on-screen button's tap does.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"

namespace rl {

class CarSwitch;

class NextVehicleButton final : public Component {
public:
    void Construct(Ref<CarSwitch> carSwitch) { _carSwitch = carSwitch; }

    static void Reflect(TypeBuilder<NextVehicleButton>& t) {
        t.Base<Component>().Construct(&NextVehicleButton::Construct);
    }

protected:
    void Update() override;

private:
    Ref<CarSwitch> _carSwitch;
};

} // namespace rl
