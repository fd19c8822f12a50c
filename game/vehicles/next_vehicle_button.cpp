/*
 * Polls the input system each update and passes a press on to the vehicle switch; a world without
 * input is tolerated.
 */
#include "game/vehicles/next_vehicle_button.h"

#include "engine/scene/world.h"
#include "game/vehicles/car_switch.h"
#include "platform/input.h"

namespace rl {

void NextVehicleButton::Update() {
    const IInput* input = GetWorld().FindSystem<IInput>();
    if (input && input->State().Button(InputButton::NextVehicle).pressed) _carSwitch->TryActivateNext();
}

} // namespace rl
