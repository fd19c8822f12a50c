#include "engine/physics/physics_material.h"

#include "engine/core/errors.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace rl {
namespace {

// One counter for every material, so that a collider that swaps materials sees a new version.
uint64_t g_lastVersion = 0;

void CheckFriction(float friction, const char* call) {
    if (!(friction >= 0.0f) || !std::isfinite(friction))
        throw ArgumentError(std::string("PhysicsMaterial.") + call +
                            ": expected a friction of 0 or more, found " + std::to_string(friction) + ".");
}

bool IsCombineMode(CombineMode mode) {
    return static_cast<int>(mode) <= static_cast<int>(CombineMode::Maximum);
}

void CheckMode(CombineMode mode, const char* call) {
    if (!IsCombineMode(mode))
        throw ArgumentError(std::string("PhysicsMaterial.") + call + ": " +
                            std::to_string(static_cast<int>(mode)) + " is not a CombineMode.");
}

} // namespace

PhysicsMaterial::PhysicsMaterial()
    : _version(++g_lastVersion) {}

void PhysicsMaterial::Changed() {
    _version = ++g_lastVersion;
}

void PhysicsMaterial::SetStaticFriction(float friction) {
    CheckFriction(friction, "SetStaticFriction");
    Assign(_staticFriction, friction);
}

void PhysicsMaterial::SetDynamicFriction(float friction) {
    CheckFriction(friction, "SetDynamicFriction");
    Assign(_dynamicFriction, friction);
}

void PhysicsMaterial::SetBounciness(float bounciness) {
    if (!(bounciness >= 0.0f && bounciness <= 1.0f))
        throw ArgumentError("PhysicsMaterial.SetBounciness: expected 0 to 1, found " +
                            std::to_string(bounciness) + ".");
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

void PhysicsMaterial::CopyFrom(const PhysicsMaterial& other) {
    _staticFriction = other._staticFriction;
    _dynamicFriction = other._dynamicFriction;
    _bounciness = other._bounciness;
    _frictionCombine = other._frictionCombine;
    _bounceCombine = other._bounceCombine;
    Changed();
}

SurfaceMaterial PhysicsMaterial::Surface() const {
    // Designer data reaches the fields without the setters' checks.
    const bool report = _checkedVersion != _version;
    _checkedVersion = _version;
    const auto friction = [&](float value, const char* field) {
        if (value >= 0.0f && std::isfinite(value)) return value;
        if (report)
            log::Error(this, "{}: expected a friction of 0 or more, found {}; 0 is used", field, value);
        return 0.0f;
    };
    SurfaceMaterial surface;
    surface.staticFriction = friction(_staticFriction, "_staticFriction");
    surface.dynamicFriction = friction(_dynamicFriction, "_dynamicFriction");
    surface.bounciness = std::isnan(_bounciness) ? 0.0f : std::clamp(_bounciness, 0.0f, 1.0f);
    if (report && surface.bounciness != _bounciness)
        log::Error(this, "_bounciness: expected 0 to 1, found {}; {} is used", _bounciness,
                   surface.bounciness);
    surface.frictionCombine = IsCombineMode(_frictionCombine) ? _frictionCombine : CombineMode::Average;
    surface.bounceCombine = IsCombineMode(_bounceCombine) ? _bounceCombine : CombineMode::Average;
    return surface;
}

} // namespace rl
