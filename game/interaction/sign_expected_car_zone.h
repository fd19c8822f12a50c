#pragma once
// A stretch whose obstacle only one vehicle type crosses (a step, ridges, a crest, a gap, a log):
// the road sign before it names that type. It neither helps nor hinders; it only tells the slot's
// expectation while the vehicle is in its volume, so that a tap on the switch goes straight to the
// type the obstacle needs and the switch hint shows that a switch is due.

#include "engine/core/type_builder.h"
#include "game/vehicles/expected_car_zone.h"

namespace rl {

class SignExpectedCarZone final : public ExpectedCarZone {
public:
    static void Reflect(TypeBuilder<SignExpectedCarZone>& t) { t.Base<ExpectedCarZone>(); }

protected:
    // The obstacle itself does the sorting: the right type crosses it, any other is held there.
    void OnExpected() override {}
    void OnUnexpected() override {}
};

} // namespace rl
