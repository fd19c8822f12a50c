#pragma once
// On every vehicle body: until the race starts for its slot the body stands still (its wheels are
// off from its first run); Activate switches the wheels on. A body made after the start is
// activated in the call that made it, before its first run, so it drives at once.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/vehicles/i_activator.h"
#include "game/vehicles/i_car_wheels.h"

#include <vector>

namespace rl {

class CarActivator final : public Component, public IActivator {
public:
    void Activate() override {
        _activated = true;
        _wheels->SetEnabled(true);
    }

    void CheckLoaded(std::vector<ContentProblem>& problems) {
        if (!_wheels) problems.push_back({"/_wheels", "expected the vehicle's wheels, found none"});
    }

    static void Reflect(TypeBuilder<CarActivator>& t) {
        t.Base<Component>()
            .Implements<IActivator>()
            .Field("_wheels", &CarActivator::_wheels)
            .CheckLoaded(&CarActivator::CheckLoaded);
    }

protected:
    void Start() override {
        if (!_activated) _wheels->SetEnabled(false);
    }

private:
    Ref<ICarWheels> _wheels;
    bool _activated = false;
};

} // namespace rl
