#pragma once
// Re-skins the vehicle on the track at once: when the active skin of the type being driven changes,
// the body is made again from the new skin, where the old one stood.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/store/i_car_skin_storage.h"

namespace rl {

class CarSwitch;

class RuntimeCarSkinSwitch final : public Component {
public:
    void Construct(Ref<CarSwitch> carSwitch, Ref<ICarSkinStorage> carSkinStorage) {
        _carSwitch = carSwitch;
        _carSkinStorage = carSkinStorage;
    }

    static void Reflect(TypeBuilder<RuntimeCarSkinSwitch>& t) {
        t.Base<Component>().Construct(&RuntimeCarSkinSwitch::Construct);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnActiveSkinIndexChanged(const CarConfig& car);

    Ref<CarSwitch> _carSwitch;
    Ref<ICarSkinStorage> _carSkinStorage;
};

} // namespace rl
