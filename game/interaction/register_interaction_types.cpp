/*
 * Defines the slope, mud and sign zones and the tutorial marker as types, each under a name given
 * as a string, which does not follow when the class is renamed.
 */
#include "game/interaction/register_interaction_types.h"

#include "game/interaction/inclined_expected_car_zone.h"
#include "game/interaction/mud_expected_car_zone.h"
#include "game/interaction/shift_tutorial.h"
#include "game/interaction/sign_expected_car_zone.h"

namespace rl {

void RegisterInteractionTypes() {
    DefineType<InclinedExpectedCarZone>("InclinedExpectedCarZone");
    DefineType<MudExpectedCarZone>("MudExpectedCarZone");
    DefineType<ShiftTutorial>("ShiftTutorial");
    DefineType<SignExpectedCarZone>("SignExpectedCarZone");
}

} // namespace rl
