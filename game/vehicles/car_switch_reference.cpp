#include "game/vehicles/car_switch_reference.h"

#include "engine/scene/game_object.h"
#include "game/vehicles/car_switch.h"
#include "game/vehicles/i_composite_rigidbody.h"

namespace rl {

void CarSwitchReference::FixedUpdate() {
    // Never the one to make the first body: a slot without one keeps its point where it is.
    if (_carSwitch->HasCar())
        GetGameObject().SetPosition(_carSwitch->Car()->Get<ICompositeRigidbody>().WorldCenterOfMass());
}

} // namespace rl
