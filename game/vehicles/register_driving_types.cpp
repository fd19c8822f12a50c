#include "game/vehicles/register_driving_types.h"

#include "engine/core/type_builder.h"
#include "game/vehicles/car_drive_input.h"
#include "game/vehicles/flip_inversion.h"
#include "game/vehicles/height_controller.h"
#include "game/vehicles/inversion.h"

namespace rl {

void RegisterDrivingTypes() {
    DefineInterface<IInvertible>("IInvertible");
    DefineType<FlipInversion>("FlipInversion");
    DefineType<HeightController>("HeightController");
    DefineType<MotoHeightController>("MotoHeightController");
    DefineType<CarDriveInput>("CarDriveInput");
}

} // namespace rl
