#pragma once
// How a surface grips and bounces: designer data, one file per material, shared by every collider
// that names it.
//
//     {"asset": "PhysicsMaterial", "fields": {"_staticFriction": 0.9, "_dynamicFriction": 0.7,
//      "_bounciness": 0.1, "_frictionCombine": "Maximum", "_bounceCombine": "Average"}}
//
// Friction is 0 or more (0: ice; about 1: rubber on tarmac), bounciness 0 to 1. Static friction
// holds a contact that is not sliding, dynamic friction slows one that is. Two touching colliders
// combine their values by the combine modes (CombineMode, platform/physics.h). A value out of
// range is refused as the file loads, an error naming the file and the field. A change at run time
// reaches every collider using the material before the next step.

#include "engine/core/type_builder.h"
#include "engine/scene/asset.h"
#include "platform/physics.h"

#include <cstdint>
#include <vector>

namespace rl {

class PhysicsMaterial final : public Asset {
public:
    PhysicsMaterial();

    float StaticFriction() const { return _staticFriction; }
    void SetStaticFriction(float friction);
    float DynamicFriction() const { return _dynamicFriction; }
    void SetDynamicFriction(float friction);
    float Bounciness() const { return _bounciness; }
    void SetBounciness(float bounciness);
    CombineMode FrictionCombine() const { return _frictionCombine; }
    void SetFrictionCombine(CombineMode mode);
    CombineMode BounceCombine() const { return _bounceCombine; }
    void SetBounceCombine(CombineMode mode);

    // The values as the physics takes them.
    SurfaceMaterial Surface() const;

    // Goes up with every change, from one counter for all materials: colliders compare it with the
    // one they applied.
    uint64_t Version() const { return _version; }

    static void Reflect(TypeBuilder<PhysicsMaterial>& t) {
        t.Base<Asset>()
            .Field("_staticFriction", &PhysicsMaterial::_staticFriction)
            .Field("_dynamicFriction", &PhysicsMaterial::_dynamicFriction)
            .Field("_bounciness", &PhysicsMaterial::_bounciness)
            .Field("_frictionCombine", &PhysicsMaterial::_frictionCombine)
            .Field("_bounceCombine", &PhysicsMaterial::_bounceCombine)
            .CheckLoaded(&PhysicsMaterial::CheckLoaded);
    }

    // This material's values become `other`'s (a collider's own copy of its shared one).
    void CopyFrom(const PhysicsMaterial& other);

private:
    void CheckLoaded(std::vector<ContentProblem>& problems);
    void Changed();
    template <class T>
    void Assign(T& field, T value) {
        field = value;
        Changed();
    }

    float _staticFriction = SurfaceMaterial{}.staticFriction;
    float _dynamicFriction = SurfaceMaterial{}.dynamicFriction;
    float _bounciness = SurfaceMaterial{}.bounciness;
    CombineMode _frictionCombine = CombineMode::Average;
    CombineMode _bounceCombine = CombineMode::Average;
    uint64_t _version;
};

} // namespace rl
