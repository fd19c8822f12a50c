#pragma once
// The skin storage on the saved CarsData record (game/persistence): loaded on first use, kept in
// memory, and written some time after each change. A fresh install, or a record that cannot be read,
// owns only the default vehicle's base skin, and every active skin is 0. Ownership never shrinks.
//
// Before each operation the record is made consistent: the default vehicle is owned. A save is
// scheduled only when that changed the record, so reading writes nothing.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "game/levels/level_progress.h"
#include "game/persistence/cars_data.h"
#include "game/persistence/model_container.h"
#include "game/store/i_car_skin_storage.h"
#include "game/vehicles/car_config.h"

#include <string>
#include <vector>

namespace rl {

class CarsDataContainer final : public PersistentModelContainer<CarsData>, public ICarSkinStorage {
public:
    void Construct(Ref<ILevelProgress> levelProgress) { _levelProgress = levelProgress; }

    // A stored index outside the type's skins (an old or edited save) reads as the nearest valid
    // one, with a warning once per type.
    int GetActiveSkinIndex(const CarConfig* car) override;
    void SetActiveSkinIndex(const CarConfig* car, int skinIndex) override;
    ListenerList<const CarConfig&>& ActiveSkinIndexChanged() override { return _activeSkinIndexChanged; }
    bool IsOwned(const CarConfig* car, int skinIndex) override;
    bool IsOwned(const CarConfig* car) override;
    void MakeOwned(const CarConfig* car) override;
    void MakeOwned(const CarConfig* car, int skinIndex) override;
    ListenerList<const CarConfig&, int>& MadeOwned() override { return _madeOwned; }
    bool RequireExplicitUnlockForCars() const override { return _requireExplicitUnlockForCars; }
    ListenerList<>& Updated() override { return _updated; }

    // Every player owns the default vehicle, so designer data must name one.
    void CheckLoaded(std::vector<ContentProblem>& problems);

    static void Reflect(TypeBuilder<CarsDataContainer>& t) {
        t.Base<PersistentModelContainer<CarsData>>()
            .Implements<ICarSkinStorage>()
            .Construct(&CarsDataContainer::Construct)
            .Field("_defaultCar", &CarsDataContainer::_defaultCar)
            .Field("_requireExplicitUnlockForCars", &CarsDataContainer::_requireExplicitUnlockForCars)
            .CheckLoaded(&CarsDataContainer::CheckLoaded);
    }

private:
    // The record, consistent, for an operation on `car` (checked for null).
    CarsData& Consistent(const CarConfig* car);
    void Changed();

    Ref<CarConfig> _defaultCar;
    bool _requireExplicitUnlockForCars = true;
    Ref<ILevelProgress> _levelProgress;
    std::vector<std::string> _warnedIds; // types whose stored active skin was out of range
    ListenerList<> _updated;
    ListenerList<const CarConfig&> _activeSkinIndexChanged;
    ListenerList<const CarConfig&, int> _madeOwned;
};

} // namespace rl
