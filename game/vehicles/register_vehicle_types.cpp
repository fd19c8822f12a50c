#include "game/vehicles/register_vehicle_types.h"

#include "engine/assets/value_reader.h"
#include "engine/core/type_builder.h"
#include "game/vehicles/car_config.h"
#include "game/vehicles/i_activator.h"
#include "game/vehicles/i_car_wheels.h"
#include "game/vehicles/i_composite_rigidbody.h"
#include "game/vehicles/i_height_controller.h"
#include "game/vehicles/i_physical.h"

namespace rl {

void RegisterVehicleTypes() {
    DefineInterface<ICarWheels>("ICarWheels");
    DefineInterface<IHeightController>("IHeightController");
    DefineInterface<IActivator>("IActivator");
    DefineInterface<IPhysical>("IPhysical");
    DefineInterface<ICompositeRigidbody>("ICompositeRigidbody").Base<IPhysical>();

    DefineType<LocationConfig>("LocationConfig");
    using SkinData = CarConfig::SkinData;
    DefineValueType<SkinData>("CarConfig.SkinData");
    AddValueStruct(TypeOf<SkinData>(),
                   {StructMemberOf("Template", &SkinData::Template), StructMemberOf("Icon", &SkinData::Icon),
                    StructMemberOf("Location", &SkinData::Location),
                    StructMemberOf("UnlockedOnLevels", &SkinData::UnlockedOnLevels),
                    StructMemberOf("UnlockingLevelIndex", &SkinData::UnlockingLevelIndex)});
    DefineType<CarConfig>("CarConfig");
    DefineType<CarConfigList>("CarConfigList");
}

} // namespace rl
