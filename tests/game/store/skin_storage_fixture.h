#pragma once
// A world with vehicle types made in code and the skin storage over a record kept in memory, as the
// game scene holds them: the container with its serializer, the level progress and SkinAutoEquip.

#include "engine/scene/world.h"
#include "game/levels/prefs_level_progress.h"
#include "game/persistence/model_serializer.h"
#include "game/store/cars_data_container.h"
#include "game/store/skin_auto_equip.h"
#include "game/vehicles/car_config.h"
#include "tests/game/frame/entities/designer_field.h"
#include "tests/support/world_fixture.h"

#include <any>
#include <optional>
#include <string>
#include <vector>

namespace rl::test {

// The saved record as a value: what was last written, and how often.
struct StoredCars {
    std::optional<CarsData> record; // none: nothing saved yet
    int writes = 0;
};

class MemoryCarsSerializer final : public ModelSerializer {
public:
    StoredCars* stored = nullptr;

protected:
    void SetUpProcedure(TypeId) override {}
    void SerializeIfSetUp(const void* model) override {
        ++stored->writes;
        stored->record = *static_cast<const CarsData*>(model);
    }
    bool TryDeserializeIfSetUp(std::any& model) override {
        if (!stored->record) return false;
        model = *stored->record;
        return true;
    }
    void FlushIfSetUp() override {}
};

inline void DefineSkinStorageTestTypes() {
    static const bool once = [] {
        DefineType<MemoryCarsSerializer>("SkinStorageTest.MemoryCarsSerializer").Base<ModelSerializer>();
        return true;
    }();
    (void)once;
}

// Kept apart from the world and made before it, so that the container's last write on the world's
// end still finds it.
struct StoredCarsHolder {
    StoredCars stored;
};

class SkinStorageTest : protected StoredCarsHolder, public WorldTest {
protected:
    SkinStorageTest() { DefineSkinStorageTestTypes(); }

    // A vehicle type whose skins unlock from these level indices; templates are left empty.
    CarConfig& MakeCar(const std::string& id, const std::vector<int>& unlockingLevels) {
        CarConfig& car = world.CreateAsset<CarConfig>(id + ".json");
        car.SetCarId(id);
        for (int level : unlockingLevels)
            car.Skins().push_back({{}, {}, {}, false, level});
        return car;
    }

    // The storage, with `defaultCar` owned by every player; `autoEquip` adds SkinAutoEquip beside it.
    CarsDataContainer& MakeStorage(CarConfig& defaultCar, bool requireExplicitUnlock = true,
                                   bool autoEquip = true) {
        CarsDataContainer* container = nullptr;
        Build("cars", [&](GameObject& object) {
            object.AddComponent<MemoryCarsSerializer>().stored = &stored;
            progress = &object.AddComponent<PrefsLevelProgress>();
            container = &object.AddComponent<CarsDataContainer>([&](CarsDataContainer& made) {
                SetDesignerField(made, "_defaultCar", RefTo(defaultCar));
                SetDesignerField(made, "_requireExplicitUnlockForCars", requireExplicitUnlock);
                made.Construct(Ref<ILevelProgress>(progress, progress->Id()));
            });
            if (autoEquip)
                object.AddComponent<SkinAutoEquip>([&](SkinAutoEquip& made) {
                    made.Construct(Ref<ICarSkinStorage>(container, container->Id()));
                });
        });
        return *container;
    }

    PrefsLevelProgress* progress = nullptr;
};

} // namespace rl::test
