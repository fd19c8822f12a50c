/*
 * Registers the driving components with the type system, each under the string name given beside
 * it. HeightController is defined before ScaleWheels, whose Reflect names it as base.
 * IHeightController, which MotoRotation takes in its Construct, is not defined here but in
 * RegisterVehicleTypes, so the driving types also lean on that function having its say.
 */
#include "game/vehicles/register_driving_types.h"

#include "engine/core/type_builder.h"
#include "game/vehicles/axis_stabilizer.h"
#include "game/vehicles/car_drive_input.h"
#include "game/vehicles/car_wheels.h"
#include "game/vehicles/flip_inversion.h"
#include "game/vehicles/height_controller.h"
#include "game/vehicles/inversion.h"
#include "game/vehicles/middle_hinge_joint.h"
#include "game/vehicles/monster_truck_height_controller.h"
#include "game/vehicles/moto_rotation.h"
#include "game/vehicles/scale_wheels.h"

namespace rl {

void RegisterDrivingTypes() {
    DefineInterface<IInvertible>("IInvertible");
    DefineType<FlipInversion>("FlipInversion");
    DefineType<HeightController>("HeightController");
    DefineType<MotoHeightController>("MotoHeightController");
    DefineType<MonsterTruckHeightController>("MonsterTruckHeightController");
    DefineType<ScaleWheels>("ScaleWheels");
    DefineType<MiddleHingeJoint>("MiddleHingeJoint");
    DefineType<MotoRotation>("MotoRotation");
    DefineType<CarWheels>("CarWheels");
    DefineType<AxisStabilizer>("AxisStabilizer");
    DefineType<DotAxisStabilizer>("DotAxisStabilizer");
    DefineType<CarDriveInput>("CarDriveInput");
}

} // namespace rl
