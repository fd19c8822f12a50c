#include "game/vehicles/car_switch_reference.h"

#include "engine/scene/game_object.h"
#include "game/vehicles/car_switch.h"
#include "game/vehicles/i_composite_rigidbody.h"

namespace rl {

void CarSwitchReference::FixedUpdate() {
    if (IEntity* car = _carSwitch->Car())
        GetGameObject().SetPosition(car->Get<ICompositeRigidbody>().WorldCenterOfMass());
}

} // namespace rl
