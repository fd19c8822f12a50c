#pragma once
// A stretch of track that expects one vehicle type: while the slot's vehicle is inside it, a tap
// on the switch goes straight to that type. What it holds is its designer data; the slot's
// CarExpectation keeps the zones the vehicle is in.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/vehicles/car_config.h"

#include <vector>

namespace rl {

class ExpectedCarZone final : public Component {
public:
    const CarConfig* ExpectedCar() const { return _expectedCar.Get(); }

    void CheckLoaded(std::vector<ContentProblem>& problems) {
        if (!_expectedCar)
            problems.push_back({"/_expectedCar", "expected the vehicle type the zone expects, found none"});
    }

    static void Reflect(TypeBuilder<ExpectedCarZone>& t) {
        t.Base<Component>()
            .Field("_expectedCar", &ExpectedCarZone::_expectedCar)
            .CheckLoaded(&ExpectedCarZone::CheckLoaded);
    }

private:
    Ref<CarConfig> _expectedCar;
};

} // namespace rl
