/*
 * Makes the two kinds of tween that change a material's colour. Each maker fills in just the value
 * its kind needs and hands the record to MakeMaterialTween, which checks the part and the field
 * before the world's TweenSystem gets it. As the tween runs, capture and apply find the material
 * again through the record's target and part.
 */
#include "engine/tween/material_tweens.h"

#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/value_tweens.h"

namespace rl {
namespace {

MaterialValues& MaterialOf(const TweenRecord& tween) {
    // The cast is unchecked: it holds because MakeMaterialTween, which pairs these ops with a
    // record, sets the target from a MeshRenderer.
    return static_cast<MeshRenderer&>(*tween.target).MaterialAt(tween.part);
}

bool CaptureMaterialColor(TweenRecord& tween) {
    tween.from.vector = ColorVector(MaterialOf(tween).GetColor(tween.field));
    return true;
}

void ApplyMaterialColor(TweenRecord& tween, float amount, double) {
    MaterialOf(tween).SetColor(tween.field, VectorColor(MixVector(tween, amount)));
}

// The captured start colour plays no part here: the gradient alone gives the colour, even at
// amount 0.
void ApplyMaterialGradient(TweenRecord& tween, float amount, double) {
    MaterialOf(tween).SetColor(tween.field, tween.gradient.Evaluate(amount));
}

constexpr TweenOps kMaterialColor{"MaterialColorTo", &CaptureMaterialColor, &ApplyMaterialColor};
constexpr TweenOps kMaterialGradient{"MaterialGradient", &CaptureMaterialColor, &ApplyMaterialGradient};

Tween MakeMaterialTween(MeshRenderer& renderer, const TweenOps& ops, std::size_t part, std::string field,
                        double duration, TweenRecord tween) {
    if (part >= renderer.PartCount()) {
        log::Error(&renderer, "tween {}: part {} is past the renderer's {} parts; no tween is made", ops.name,
                   part, renderer.PartCount());
        return {};
    }
    // The colour read is thrown away. It is a trial, so that a bad field is logged now, while the
    // tween can still be refused.
    try {
        renderer.EffectiveMaterial(part).GetColor(field);
    } catch (const ArgumentError& error) {
        log::Error(&renderer, "tween {}: {}; no tween is made", ops.name, error.what());
        return {};
    }
    // The record keeps this address, so the ops must outlive the tween, as the namespace constants
    // do.
    tween.ops = &ops;
    tween.target = &renderer;
    tween.targetId = renderer.Id();
    tween.part = part;
    tween.field = std::move(field);
    tween.duration = duration;
    return TweenSystem::Of(renderer.GetWorld()).Start(std::move(tween));
}

} // namespace

Tween MaterialColorTo(MeshRenderer& renderer, std::size_t part, Color color, double duration,
                      std::string field) {
    TweenRecord tween;
    tween.to.vector = ColorVector(color);
    return MakeMaterialTween(renderer, kMaterialColor, part, std::move(field), duration, std::move(tween));
}

Tween MaterialGradient(MeshRenderer& renderer, std::size_t part, Gradient gradient, double duration,
                       std::string field) {
    TweenRecord tween;
    tween.gradient = std::move(gradient);
    return MakeMaterialTween(renderer, kMaterialGradient, part, std::move(field), duration, std::move(tween));
}

} // namespace rl
