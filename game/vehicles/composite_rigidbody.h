#pragma once
// A vehicle's parts (chassis, wheels, hinged parts: each a Rigidbody, held together by joints)
// pushed, placed and measured as one body. On the root of every vehicle template.
//
// Velocity and WorldCenterOfMass are the parts' values weighted by their masses. Designer data must
// give parts whose masses add up to more than 0; should every part be gone at run time, the body
// reads as standing still at its root.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/vehicles/i_composite_rigidbody.h"

#include <vector>

namespace rl {

class CompositeRigidbody final : public Component, public ICompositeRigidbody {
public:
    // The same push, in the same mode, to every part in turn.
    void AddForce(glm::vec3 force, ForceMode mode) override;
    glm::vec3 Velocity() const override;
    glm::vec3 WorldCenterOfMass() const override;
    GameObject& SceneObject() const override { return GetGameObject(); }
    glm::vec3 PrimaryPosition() const override { return _primaryPivot->Position(); }
    // Moves the root by the difference, so that the pivot lands there and the parts keep their
    // places relative to each other.
    void SetPrimaryPosition(glm::vec3 position) override;
    glm::quat PrimaryRotation() const override { return _primaryPivot->Rotation(); }
    // Turns the pivot's own transform only.
    void SetPrimaryRotation(glm::quat rotation) override { _primaryPivot->SetRotation(rotation); }
    void ClearVelocities() override;

    const std::vector<Ref<Rigidbody>>& Rigidbodies() const { return _rigidbodies; }

    // No part, a missing one, parts whose masses do not add up to more than 0, or no pivot.
    void CheckLoaded(std::vector<ContentProblem>& problems);

    static void Reflect(TypeBuilder<CompositeRigidbody>& t) {
        t.Base<Component>()
            .Implements<ICompositeRigidbody>()
            .Field("_rigidbodies", &CompositeRigidbody::_rigidbodies)
            .Field("_primaryPivot", &CompositeRigidbody::_primaryPivot)
            .CheckLoaded(&CompositeRigidbody::CheckLoaded);
    }

private:
    // The mass-weighted mean of `value` over the live parts, or `none` when their mass is not above 0.
    template <class F>
    glm::vec3 MassWeighted(F value, glm::vec3 none) const;

    std::vector<Ref<Rigidbody>> _rigidbodies;
    Ref<GameObject> _primaryPivot;
};

} // namespace rl
