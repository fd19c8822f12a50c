#include "game/vehicles/runtime_car_skin_switch.h"

#include "game/vehicles/car_switch.h"
#include "game/vehicles/i_composite_rigidbody.h"

namespace rl {

using SkinHandler = GlobalEventHandlerOf<const CarConfig&>;

void RuntimeCarSkinSwitch::OnEnable() {
    _carSkinStorage->ActiveSkinIndexChanged().Add(
        SkinHandler::Bind<&RuntimeCarSkinSwitch::OnActiveSkinIndexChanged>(*this));
}

void RuntimeCarSkinSwitch::OnDisable() {
    if (_carSkinStorage)
        _carSkinStorage->ActiveSkinIndexChanged().Remove(
            SkinHandler::Bind<&RuntimeCarSkinSwitch::OnActiveSkinIndexChanged>(*this));
}

void RuntimeCarSkinSwitch::OnActiveSkinIndexChanged(const CarConfig& car) {
    // With no body yet there is nothing to re-skin: the first one is made from the new skin.
    if (!_carSwitch->HasCar() || &car != &_carSwitch->GetCarConfig()) return;
    const glm::vec3 position = _carSwitch->Car()->Get<ICompositeRigidbody>().PrimaryPosition();
    _carSwitch->ActivateCar(_carSwitch->ActiveCarIndex());
    _carSwitch->Car()->Get<ICompositeRigidbody>().SetPrimaryPosition(position);
}

} // namespace rl
