/*
 * Holds the friction and bounce values of a surface and stamps each change with a fresh version
 * number. Setters check a value before they assign it, while loading gathers all the problems of a
 * file in one list. PhysicsScene compares the version with the one it last applied and sends
 * Surface() to the physics again when they differ.
 */
#include "engine/physics/physics_material.h"

#include "engine/core/errors.h"
#include "engine/physics/value_checks.h"

#include <string>

namespace rl {
namespace {

// One counter for every material, so that a collider that swaps materials sees a new version.
uint64_t g_lastVersion = 0;

bool IsCombineMode(CombineMode mode) {
    return static_cast<int>(mode) <= static_cast<int>(CombineMode::Maximum);
}

void CheckMode(CombineMode mode, const char* call) {
    if (!IsCombineMode(mode))
        throw ArgumentError(std::string("PhysicsMaterial.") + call + ": " +
                            std::to_string(static_cast<int>(mode)) + " is not a CombineMode.");
}

} // namespace

// The first material gets version 1, so none ever has 0, which PhysicsScene records for a collider
// without a material.
PhysicsMaterial::PhysicsMaterial()
    : _version(++g_lastVersion) {}

// Assign calls this even when the new value equals the old, so setting a field to what it was
// still costs each user a comparison.
void PhysicsMaterial::Changed() {
    _version = ++g_lastVersion;
}

void PhysicsMaterial::CheckLoaded(std::vector<ContentProblem>& problems) {
    AddProblem(problems, "_staticFriction", AtLeastZeroProblem(_staticFriction));
    AddProblem(problems, "_dynamicFriction", AtLeastZeroProblem(_dynamicFriction));
    AddProblem(problems, "_bounciness", ZeroToOneProblem(_bounciness));
    if (!IsCombineMode(_frictionCombine)) problems.push_back({"/_frictionCombine", "not a CombineMode"});
    if (!IsCombineMode(_bounceCombine)) problems.push_back({"/_bounceCombine", "not a CombineMode"});
}

void PhysicsMaterial::SetStaticFriction(float friction) {
    ThrowProblem("PhysicsMaterial.SetStaticFriction", AtLeastZeroProblem(friction));
    Assign(_staticFriction, friction);
}

void PhysicsMaterial::SetDynamicFriction(float friction) {
    ThrowProblem("PhysicsMaterial.SetDynamicFriction", AtLeastZeroProblem(friction));
    Assign(_dynamicFriction, friction);
}

void PhysicsMaterial::SetBounciness(float bounciness) {
    ThrowProblem("PhysicsMaterial.SetBounciness", ZeroToOneProblem(bounciness));
    Assign(_bounciness, bounciness);
}

void PhysicsMaterial::SetFrictionCombine(CombineMode mode) {
    CheckMode(mode, "SetFrictionCombine");
    Assign(_frictionCombine, mode);
}

void PhysicsMaterial::SetBounceCombine(CombineMode mode) {
    CheckMode(mode, "SetBounceCombine");
    Assign(_bounceCombine, mode);
}

// The copy takes a new version of its own instead of the other's: two materials with one number
// would look the same to a collider that swaps between them.
void PhysicsMaterial::CopyFrom(const PhysicsMaterial& other) {
    _staticFriction = other._staticFriction;
    _dynamicFriction = other._dynamicFriction;
    _bounciness = other._bounciness;
    _frictionCombine = other._frictionCombine;
    _bounceCombine = other._bounceCombine;
    Changed();
}

SurfaceMaterial PhysicsMaterial::Surface() const {
    return {_staticFriction, _dynamicFriction, _bounciness, _frictionCombine, _bounceCombine};
}

} // namespace rl
