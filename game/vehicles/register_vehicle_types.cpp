/*
 * Registers the vehicles' interfaces, their designer data and their components with the type
 * system, under the string names given here. Interfaces used as bases or by the proxies come
 * first, then the configuration types, then the components that work on them. The names are plain
 * strings beside the C++ types, so renaming a class leaves its registered name as it was.
 */
#include "game/vehicles/register_vehicle_types.h"

#include "engine/assets/value_reader.h"
#include "engine/core/type_builder.h"
#include "game/vehicles/car_activator.h"
#include "game/vehicles/car_config.h"
#include "game/vehicles/car_expectation.h"
#include "game/vehicles/car_pivot_override.h"
#include "game/vehicles/car_switch.h"
#include "game/vehicles/car_switch_proxies.h"
#include "game/vehicles/car_switch_reference.h"
#include "game/vehicles/car_switch_valid_position_locator.h"
#include "game/vehicles/composite_rigidbody.h"
#include "game/vehicles/expected_car_zone.h"
#include "game/vehicles/flip_bonus.h"
#include "game/vehicles/i_activator.h"
#include "game/vehicles/i_car_wheels.h"
#include "game/vehicles/i_composite_rigidbody.h"
#include "game/vehicles/i_height_controller.h"
#include "game/vehicles/i_physical.h"
#include "game/vehicles/next_vehicle_button.h"
#include "game/vehicles/runtime_car_skin_switch.h"

namespace rl {

void RegisterVehicleTypes() {
    DefineInterface<ICarWheels>("ICarWheels");
    // Needed beyond this function as well: MotoRotation, one of the driving types, takes this
    // interface in its Construct.
    DefineInterface<IHeightController>("IHeightController");
    DefineInterface<IActivator>("IActivator");
    DefineInterface<IPhysical>("IPhysical");
    // IPhysical is defined just above, before it is named here as the base.
    DefineInterface<ICompositeRigidbody>("ICompositeRigidbody").Base<IPhysical>();

    DefineType<LocationConfig>("LocationConfig");
    using SkinData = CarConfig::SkinData;
    // A nested struct, registered by value under its qualified name. The alias keeps the
    // comma-free short name usable in the member pointers below.
    DefineValueType<SkinData>("CarConfig.SkinData");
    // The members are listed by hand, each tied to a string name; one added to SkinData stays
    // unknown to this description until it is listed here too.
    AddValueStruct(TypeOf<SkinData>(),
                   {StructMemberOf("Template", &SkinData::Template), StructMemberOf("Icon", &SkinData::Icon),
                    StructMemberOf("Location", &SkinData::Location),
                    StructMemberOf("UnlockedOnLevels", &SkinData::UnlockedOnLevels),
                    StructMemberOf("UnlockingLevelIndex", &SkinData::UnlockingLevelIndex)});
    DefineType<CarConfig>("CarConfig");
    DefineType<CarConfigList>("CarConfigList");

    DefineType<ExpectedCarZone>("ExpectedCarZone");
    DefineType<CarExpectation>("CarExpectation");
    DefineType<CarSwitch>("CarSwitch");
    DefineType<CarSwitchValidPositionLocator>("CarSwitchValidPositionLocator");
    DefineType<CarPivotOverride>("CarPivotOverride");
    DefineType<CompositeRigidbody>("CompositeRigidbody");
    DefineType<CarActivator>("CarActivator");
    DefineType<CarSwitchReference>("CarSwitchReference");
    // Its Construct takes the CarSwitch defined above and also an ICarSkinStorage, which this
    // function does not define.
    DefineType<RuntimeCarSkinSwitch>("RuntimeCarSkinSwitch");
    // Each instantiation of the proxy template is a type of its own, so it needs its own line,
    // with the template argument spelled out in the name.
    DefineType<CarSwitchProxyComponent<ICarWheels>>("CarSwitchProxyComponent<ICarWheels>");
    DefineType<CarSwitchProxyComponent<ICompositeRigidbody>>("CarSwitchProxyComponent<ICompositeRigidbody>");
    DefineType<CarSwitchProxyComponent<IHeightController>>("CarSwitchProxyComponent<IHeightController>");
    DefineType<CarSwitchProxyComponent<IActivator>>("CarSwitchProxyComponent<IActivator>");
    DefineType<CarSwitchCarWheels>("CarSwitchCarWheels");
    DefineType<CarSwitchCompositeRigidbody>("CarSwitchCompositeRigidbody");
    DefineType<CarSwitchHeightController>("CarSwitchHeightController");
    DefineType<CarSwitchActivator>("CarSwitchActivator");
    DefineType<NextVehicleButton>("NextVehicleButton");
    DefineType<FlipDetector>("FlipDetector");
    // Defined here beside the flip bonus types rather than with the interfaces at the top.
    DefineInterface<IFlipBonus>("IFlipBonus");
    DefineType<FlipBonus>("FlipBonus");
    DefineType<DummyFlipBonus>("DummyFlipBonus");
    DefineType<OnGlobalEvent_PayFlipSeries>("OnGlobalEvent_PayFlipSeries");
}

} // namespace rl
