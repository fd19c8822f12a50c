/*
 * Makes several rigidbodies act as one. Pushes and resets go to each live part, the readings share
 * MassWeighted, and placement moves the root object by way of the pivot. Parts that are gone are
 * skipped, but the pivot is used unchecked, which is why CheckLoaded insists on one.
 */
#include "game/vehicles/composite_rigidbody.h"

#include <cmath>
#include <string>

namespace rl {

// A part of mass 10 at speed 2 and one of mass 30 at speed 6 give (20 + 180) / 40 = 5. A missing
// part adds to neither sum, so it does not drag the mean towards zero.
template <class F>
glm::vec3 CompositeRigidbody::MassWeighted(F value, glm::vec3 none) const {
    glm::vec3 sum(0.0f);
    float mass = 0.0f;
    for (const Ref<Rigidbody>& part : _rigidbodies) {
        if (!part) continue;
        sum += part->Mass() * value(*part);
        mass += part->Mass();
    }
    return mass > 0.0f ? sum / mass : none;
}

// Each part gets the whole of `force`, not a share of it.
void CompositeRigidbody::AddForce(glm::vec3 force, ForceMode mode) {
    for (const Ref<Rigidbody>& part : _rigidbodies)
        if (part) part->AddForce(force, mode);
}

glm::vec3 CompositeRigidbody::Velocity() const {
    return MassWeighted([](const Rigidbody& part) { return part.Velocity(); }, glm::vec3(0.0f));
}

glm::vec3 CompositeRigidbody::WorldCenterOfMass() const {
    return MassWeighted([](const Rigidbody& part) { return part.WorldCenterOfMass(); },
                        GetGameObject().Position());
}

// With the root at 10, the pivot at 12 and 20 asked for, the root goes to 18 and carries the pivot
// to 20.
void CompositeRigidbody::SetPrimaryPosition(glm::vec3 position) {
    GameObject& root = GetGameObject();
    root.SetPosition(root.Position() + (position - _primaryPivot->Position()));
}

void CompositeRigidbody::ClearVelocities() {
    for (const Ref<Rigidbody>& part : _rigidbodies) {
        if (!part) continue;
        part->SetVelocity(glm::vec3(0.0f));
        part->SetAngularVelocity(glm::vec3(0.0f));
    }
}

void CompositeRigidbody::CheckLoaded(std::vector<ContentProblem>& problems) {
    if (!_primaryPivot)
        problems.push_back(
            {"/_primaryPivot", "expected the object that stands for the vehicle's position, found none"});
    if (_rigidbodies.empty()) {
        problems.push_back({"/_rigidbodies", "expected the vehicle's parts, found none"});
        // Going on would report the same empty list again as a mass of 0.
        return;
    }
    float mass = 0.0f;
    for (std::size_t i = 0; i < _rigidbodies.size(); ++i) {
        if (_rigidbodies[i])
            mass += _rigidbodies[i]->Mass();
        else
            problems.push_back({"/_rigidbodies/" + std::to_string(i), "expected a part, found none"});
    }
    // The negated comparison catches NaN as well as 0 and below; the second test catches an
    // infinite sum.
    if (!(mass > 0.0f) || !std::isfinite(mass))
        problems.push_back({"/_rigidbodies", "expected parts whose masses add up to more than 0, found " +
                                                 std::to_string(mass)});
}

} // namespace rl
