#pragma once
// What the render system knows of the scenes: the MeshRenderers, lights and environments that are
// enabled (they add and remove themselves in OnEnable and OnDisable), and, for each renderer, its
// object's world placement at the last two fixed steps.
//
// Interpolation: whatever moves in fixed steps (physics, FixedUpdate) is drawn `interpolation` of
// the way from its placement at the step before the last to the one at the last, so that motion
// is smooth when frames and steps do not line up. An object whose placement changed since the
// last step (its world version moved on: it was teleported, or is moved in Update) is drawn where
// it is, and blends from there from its next step on. A placement marked as a cut in a fixed step
// (GameObject::MarkPlacementCut: the physics marks a dynamic body teleported in FixedUpdate) is
// where the blending starts again: the step's placement is drawn, never a slide from the one
// before. Drawing never changes a placement.

#include "engine/render/draw_list.h"

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <unordered_map>
#include <vector>

namespace rl {

class Component;
class DirectionalLight;
class GameObject;
class MeshRenderer;
class RenderEnvironment;

class RenderScene {
public:
    void Add(MeshRenderer& renderer);
    void Remove(MeshRenderer& renderer);
    void Add(DirectionalLight& light);
    void Remove(DirectionalLight& light);
    void Add(RenderEnvironment& environment);
    void Remove(RenderEnvironment& environment);
    std::size_t RendererCount() const { return _renderers.size(); }

    // At the end of each fixed step, once the simulation's poses are on their objects.
    void RecordFixedStep();
    // Fills `frame`'s batches, light, fog and sky (its other parts are the caller's), drawing each
    // renderer of the World layer `interpolation` (0 to 1) of the way between its last two steps.
    void Collect(float interpolation, FrameDrawList& frame);
    // Fills `frame` with the renderers of the Ui layer on `root` and below, where they are now, lit
    // by the scene's light without shadows or fog: what a UI model view shows.
    void CollectModel(const GameObject& root, FrameDrawList& frame);

private:
    struct Placement {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};

        friend bool operator==(const Placement&, const Placement&) = default;
    };
    struct Entry {
        MeshRenderer* renderer = nullptr;
        Placement previous;
        Placement current;
        uint64_t version = 0; // the object's world version when `current` was read
    };

    static Placement PlacementOf(const GameObject& object);
    void CollectLighting(FrameDrawList& frame) const;
    void AddParts(const MeshRenderer& renderer, const glm::mat4& toWorld, FrameDrawList& frame);
    DrawBatch& BatchFor(const BatchKey& key, FrameDrawList& frame);

    std::vector<Entry> _renderers;
    std::vector<DirectionalLight*> _lights;                              // in the order enabled
    std::vector<RenderEnvironment*> _environments;                       // likewise
    std::unordered_map<BatchKey, std::size_t, BatchKeyHash> _batchIndex; // this frame's
    std::vector<Component*> _below;                                      // CollectModel's
};

} // namespace rl
