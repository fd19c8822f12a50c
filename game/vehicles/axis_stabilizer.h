#pragma once
// Keeps a body from tumbling: every physics step a torque turns the body's own Axis back towards
// the same world direction (stabilizer_math.h), applied as an angular acceleration so that light
// and heavy parts are righted alike. With ProjectTorque only its part about ProjectTorqueOn acts
// (the side axis, say: it stops a flip without touching the roll).
//
// DotAxisStabilizer acts only once the body leans far (its up axis' dot product with
// _comparedAxis at most _maxDot: about 75 degrees from upright, or upside down), and the harder
// the further it is over, so that ordinary bumps and climbs are left to the physics.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/component.h"

#include <glm/glm.hpp>
#include <vector>

namespace rl {

class AxisStabilizer : public Component {
public:
    void CheckLoaded(std::vector<ContentProblem>& problems);

    static void Reflect(TypeBuilder<AxisStabilizer>& t) {
        t.Base<Component>()
            .Field("_rigidbody", &AxisStabilizer::_rigidbody)
            .Field("Axis", &AxisStabilizer::Axis)
            .Field("Stability", &AxisStabilizer::Stability)
            .Field("Speed", &AxisStabilizer::Speed)
            .Field("ProjectTorque", &AxisStabilizer::ProjectTorque)
            .Field("ProjectTorqueOn", &AxisStabilizer::ProjectTorqueOn)
            .CheckLoaded(&AxisStabilizer::CheckLoaded);
    }

protected:
    void FixedUpdate() override;
    // One step of righting, scaled by Multiplier.
    void Stabilize();
    Rigidbody* Body() const;

    float Multiplier = 1.0f;

private:
    Ref<Rigidbody> _rigidbody;
    glm::vec3 Axis{0.0f, 0.0f, 1.0f};
    float Stability = 0.3f;
    float Speed = 2.0f;
    bool ProjectTorque = false;
    glm::vec3 ProjectTorqueOn{1.0f, 0.0f, 0.0f};
};

class DotAxisStabilizer final : public AxisStabilizer {
public:
    static void Reflect(TypeBuilder<DotAxisStabilizer>& t) {
        t.Base<AxisStabilizer>()
            .Field("_maxDot", &DotAxisStabilizer::_maxDot)
            .Field("_comparedAxis", &DotAxisStabilizer::_comparedAxis);
    }

protected:
    void FixedUpdate() override;

private:
    float _maxDot = 0.25f;
    glm::vec3 _comparedAxis{0.0f, 1.0f, 0.0f};
};

} // namespace rl
