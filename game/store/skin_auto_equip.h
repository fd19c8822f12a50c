#pragma once
// Makes every newly granted skin the active one of its vehicle type, while enabled. Owning a type
// through its base skin (MakeOwned without an index) raises no MadeOwned, so it changes nothing.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/store/i_car_skin_storage.h"

namespace rl {

class SkinAutoEquip final : public Component {
public:
    void Construct(Ref<ICarSkinStorage> carSkinStorage) { _carSkinStorage = carSkinStorage; }

    static void Reflect(TypeBuilder<SkinAutoEquip>& t) {
        t.Base<Component>().Construct(&SkinAutoEquip::Construct);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnMadeOwned(const CarConfig& car, int skinIndex);

    Ref<ICarSkinStorage> _carSkinStorage;
};

} // namespace rl
