#pragma once
// A slope made for one vehicle type: the expected type is pressed onto its surface, so the wheels
// grip on the way up; any other is pushed back down. The zone's object is laid on the slope: its
// up axis is the surface normal, its forward axis points up the slope.

#include "engine/core/type_builder.h"
#include "game/vehicles/expected_car_zone.h"

#include <vector>

namespace rl {

class InclinedExpectedCarZone final : public ExpectedCarZone {
public:
    void CheckLoaded(std::vector<ContentProblem>& problems);

    static void Reflect(TypeBuilder<InclinedExpectedCarZone>& t);

protected:
    void OnExpected() override;
    void OnUnexpected() override;

private:
    float _towardsSurfaceAcceleration = 1.0f;
    float _againstTangentAcceleration = 1.0f;
};

} // namespace rl
