#pragma once
// Keeps the vehicle's inversion record: every physics step it averages the axes of its reference
// transforms (the chassis and the parts that stand for the vehicle's orientation together) and
// hands which of them are upside down to every IInvertible of its hierarchy (the wheel drive, the
// middle hinge), collected when the vehicle is created.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/vehicles/inversion.h"
#include "game/vehicles/required_parts.h"

#include <vector>

namespace rl {

class GameObject;

class FlipInversion final : public Component {
public:
    InversionData Inversion() const { return _inversion; }

    void CheckLoaded(std::vector<ContentProblem>& problems) {
        CheckRequiredParts(_references, "_references", "a reference transform", problems);
    }

    static void Reflect(TypeBuilder<FlipInversion>& t) {
        t.Base<Component>()
            .Field("_references", &FlipInversion::_references)
            .CheckLoaded(&FlipInversion::CheckLoaded);
    }

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    std::vector<Ref<GameObject>> _references;
    std::vector<Ref<IInvertible>> _invertibles;
    InversionData _inversion;
};

} // namespace rl
