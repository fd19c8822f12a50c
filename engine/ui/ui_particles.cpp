#include "engine/ui/ui_particles.h"

#include "engine/particles/particle_system.h"
#include "engine/scene/game_object.h"

#include <algorithm>
#include <cmath>

namespace rl::ui {
namespace {

// Texels a side of the spot: enough for a spot of about that many pixels to look round.
constexpr int kSpotSide = 32;

// White, its alpha fading from the middle out to nothing at the rim, as the 3D pass's particles do.
ImageData SoftSpot() {
    ImageData spot{kSpotSide, kSpotSide, std::vector<uint8_t>(std::size_t(kSpotSide * kSpotSide * 4), 255)};
    for (int y = 0; y < kSpotSide; ++y)
        for (int x = 0; x < kSpotSide; ++x) {
            const float u = (float(x) + 0.5f) / kSpotSide * 2.0f - 1.0f;
            const float v = (float(y) + 0.5f) / kSpotSide * 2.0f - 1.0f;
            const float t = std::clamp((std::sqrt(u * u + v * v) - 0.5f) / 0.5f, 0.0f, 1.0f);
            const float alpha = 1.0f - t * t * (3.0f - 2.0f * t);
            spot.rgba[std::size_t((y * kSpotSide + x) * 4 + 3)] = uint8_t(std::lround(alpha * 255.0f));
        }
    return spot;
}

} // namespace

void UiParticles::Awake() {
    _spot = SoftSpot();
    if (auto* system = GetGameObject().GetComponent<ParticleSystem>()) system->SetDrawnElsewhere(true);
}

void UiParticles::Populate(GraphicPainter& painter) const {
    const auto* system = GetGameObject().GetComponent<ParticleSystem>();
    if (!system || system->LiveParticles().empty()) return;
    // The particles are in the world's frame, placed by the object: back into its frame, where a
    // metre is a canvas unit of the element (its own scale is the painter's to apply).
    const GameObject& object = GetGameObject();
    const glm::mat4 toLocal = glm::inverse(object.LocalToWorld());
    const glm::vec3 scale = glm::abs(object.LossyScale());
    const float largest = std::max({scale.x, scale.y, scale.z});
    if (!(largest > 0.0f)) return;
    const Color tint = DrawnColor();
    const UiTexture texture{Id(), &_spot, 0, {}, {}};
    for (const LiveParticle& particle : system->LiveParticles()) {
        const glm::vec2 centre = glm::vec2(toLocal * glm::vec4(particle.position, 1.0f));
        const glm::vec2 half(particle.size * 0.5f / largest);
        const Color color{particle.color.r * tint.r, particle.color.g * tint.g, particle.color.b * tint.b,
                          particle.color.a * tint.a};
        painter.AddRect({centre - half, centre + half}, {0.0f, 1.0f}, {1.0f, 0.0f}, color, texture);
    }
}

void UiParticles::Reflect(TypeBuilder<UiParticles>& t) {
    t.Base<Graphic>().CheckLoaded(&UiParticles::CheckLoaded).UniquePerObject();
}

void UiParticles::CheckLoaded(std::vector<ContentProblem>& problems) {
    if (!GetGameObject().GetComponent<ParticleSystem>())
        problems.push_back({"", "expected a ParticleSystem on the element's object, found none"});
}

} // namespace rl::ui
