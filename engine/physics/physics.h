#pragma once
// The physics world as game code asks it things: ray casts and box overlaps, the layers and their
// collision matrix, and the renderer's interpolated poses.
//
// Queries see the world as it is when they are asked: placements set since the last step (a
// teleport, a tween's move of a static gate) are taken in first, so a tap's ray or a per-frame
// ray after the updates finds things where they are drawn.
//
// Layers: 32 of them, numbered 0 to 31 and named in the project settings
// (content/assets/project_settings.json, engine/assets/project_settings.h) with the pairs that do
// not collide. Layer 0 is "Default" when the settings name none. The matrix can change at run time
// (a ghost mode, a cut scene) and be put back as it was; a pair switched off has neither contacts
// nor trigger events, and pairs touching when it is switched off end without Exit events. The
// layer functions act on the current world (World::Current()).

#include "platform/physics.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rl {

class Collider;
class Rigidbody;
class World;

// A set of layers, bit n for layer n.
struct LayerMask {
    uint32_t bits = 0;

    static constexpr LayerMask All() { return {0xFFFFFFFFu}; }
    static constexpr LayerMask Of(int layer) {
        return {layer >= 0 && layer < kLayerCount ? 1u << layer : 0u};
    }
    // The named layers of the current world's settings; ArgumentError naming one that is not there.
    static LayerMask FromNames(std::initializer_list<std::string_view> names);

    constexpr bool Contains(int layer) const { return (bits & Of(layer).bits) != 0; }
    friend constexpr LayerMask operator|(LayerMask a, LayerMask b) { return {a.bits | b.bits}; }
    friend constexpr LayerMask operator~(LayerMask a) { return {~a.bits}; }
    friend constexpr bool operator==(LayerMask, LayerMask) = default;
};

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f}; // of the surface hit, facing back along the ray
    float distance = 0.0f;  // from the origin, in metres
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; // null for a static collider
};

namespace Physics {

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The nearest collider the ray meets within maxDistance (unlimited by default) on a layer of the
// mask; triggers only with queryTriggers. A ray that starts inside a collider does not see that
// collider (it finds what lies beyond it); a mesh collider's triangles are hit from the side they
// face. `direction` need not be of unit length, but must have one (ArgumentError otherwise, and for
// an origin that is not finite or a negative distance).
std::optional<RaycastHit> Raycast(World& world, glm::vec3 origin, glm::vec3 direction,
                                  float maxDistance = kInfinity, LayerMask layerMask = LayerMask::All(),
                                  bool queryTriggers = false);

// Every collider (not a trigger) on a layer of the mask that overlaps the box, each once, in the
// order they were made.
std::vector<Collider*> OverlapBox(World& world, glm::vec3 centre, glm::vec3 halfExtents,
                                  glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                  LayerMask layerMask = LayerMask::All());

// Placements set since the last step reach the physics now. The queries above do it themselves.
void SyncTransforms(World& world);

// [SECTION] Layers
// The layer of that name, or -1.
int NameToLayer(std::string_view name);
// The name of a layer, empty for one the settings do not name (ArgumentOutOfRangeError outside 0-31).
std::string LayerToName(int layer);
void IgnoreLayerCollision(int a, int b, bool ignore = true);
bool GetIgnoreLayerCollision(int a, int b);
// The whole matrix, to put back later (a mode that changes several pairs, then ends).
CollisionMatrix GetCollisionMatrix();
void SetCollisionMatrix(const CollisionMatrix& matrix);

} // namespace Physics
} // namespace rl
