#include "game/vehicles/register_driving_types.h"

#include "engine/core/type_builder.h"
#include "game/vehicles/car_drive_input.h"
#include "game/vehicles/flip_inversion.h"
#include "game/vehicles/height_controller.h"
#include "game/vehicles/inversion.h"
#include "game/vehicles/part_shape.h"

namespace rl {

void RegisterDrivingTypes() {
    DefineInterface<IInvertible>("IInvertible");
    DefineType<FlipInversion>("FlipInversion");
    DefineType<HeightController>("HeightController");
    DefineType<MotoHeightController>("MotoHeightController");
    DefineType<CarDriveInput>("CarDriveInput");
    DefineEnum<PartShapeKind>("PartShapeKind", {{"Box", 0}, {"Sphere", 1}, {"Cylinder", 2}, {"Capsule", 3}});
    DefineType<PartShape>("PartShape");
}

} // namespace rl
