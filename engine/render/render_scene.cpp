/*
 * Turns the enabled renderers, lights and environments into the batches and lighting of one frame.
 * Renderers enter and leave through Add and Remove, RecordFixedStep shifts their placements once a
 * step, and Collect blends those placements into matrices for AddParts. AddParts builds a key for
 * each mesh part and BatchFor finds or makes the batch with that key. CollectModel takes the same
 * path for one object tree, without blending. Both collections share _batchIndex, whose values are
 * positions in the frame's batch list, so the two must be cleared together before a collection
 * starts.
 */
#include "engine/render/render_scene.h"

#include "engine/render/lighting.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"

#include <algorithm>
#include <bit>
#include <glm/gtc/matrix_transform.hpp>

namespace rl {
namespace {

glm::vec3 Rgb(const Color& color) {
    return {color.r, color.g, color.b};
}

glm::vec4 ToVec4(const Color& color) {
    return {color.r, color.g, color.b, color.a};
}

// Erasing rather than swapping keeps the order of the rest, which CollectLighting relies on when
// it takes the last one. An item that is not in the list changes nothing.
template <class T>
void RemoveOne(std::vector<T*>& list, T* item) {
    const auto found = std::find(list.begin(), list.end(), item);
    if (found != list.end()) list.erase(found);
}

// Folds the running hash into itself through the shifts, so the same values mixed in another order
// generally give another result.
void Mix(std::size_t& hash, std::size_t value) {
    hash ^= value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
}

MaterialValues DefaultSky() {
    MaterialValues sky;
    sky.shader = MaterialShader::Sky;
    return sky;
}

} // namespace

// The modelMesh pointer is left out of the hash. That is harmless to lookups, since omitting a
// field can only make unequal keys collide, never make equal keys hash apart.
std::size_t MeshSourceHash::operator()(const MeshSource& mesh) const {
    std::size_t hash = 0;
    Mix(hash, static_cast<std::size_t>(mesh.kind) << 16 | static_cast<std::size_t>(mesh.primitive) << 8 |
                  static_cast<std::size_t>(mesh.detail));
    for (int axis = 0; axis < 3; ++axis)
        Mix(hash, std::bit_cast<uint32_t>(mesh.shapeSize[axis]));
    // The index takes the upper 32 bits and the generation the lower, so a reused slot hashes
    // differently from its earlier occupant.
    Mix(hash, std::size_t(mesh.model.index) << 32 | mesh.model.generation);
    Mix(hash, std::size_t(mesh.created.index) << 32 | mesh.created.generation);
    Mix(hash, mesh.meshIndex);
    return hash;
}

std::size_t BatchKeyHash::operator()(const BatchKey& key) const {
    std::size_t hash = MeshSourceHash{}(key.mesh);
    Mix(hash, std::size_t(key.texture.owner.index) << 32 | key.texture.owner.generation);
    Mix(hash, std::size_t(key.texture.filled.index) << 32 | key.texture.filled.generation);
    // Adding 1 turns the index -1, used when the texture is not one of a model's images, into 0;
    // shifted as it is, -1 would set every upper bit. Index 2, shader value 1 and shadows on give
    // 768 + 2 + 1 = 771.
    Mix(hash, static_cast<std::size_t>(key.texture.index + 1) << 8 |
                  static_cast<std::size_t>(key.shader) << 1 | static_cast<std::size_t>(key.castsShadows));
    Mix(hash, std::bit_cast<uint32_t>(key.smoothness));
    Mix(hash, std::bit_cast<uint32_t>(key.tiling));
    return hash;
}

RenderScene::Placement RenderScene::PlacementOf(const GameObject& object) {
    return {object.Position(), object.Rotation(), object.LossyScale()};
}

// _sceneIndex is the renderer's position in _renderers, and negative when it is not in the scene,
// so adding twice is harmless. Both placements start equal, so a new renderer is drawn in place
// instead of sliding in from elsewhere.
void RenderScene::Add(MeshRenderer& renderer) {
    if (renderer._sceneIndex >= 0) return;
    const GameObject& object = renderer.GetGameObject();
    const Placement now = PlacementOf(object);
    renderer._sceneIndex = static_cast<int>(_renderers.size());
    _renderers.push_back({&renderer, now, now, object.WorldVersion()});
}

// Fills the gap with the last entry, so removal takes constant time but does not keep the order.
// Removing index 1 of four moves entry 3 to position 1 and must update that renderer's
// _sceneIndex, or its own removal would later take out the wrong entry.
void RenderScene::Remove(MeshRenderer& renderer) {
    const int index = renderer._sceneIndex;
    if (index < 0) return;
    renderer._sceneIndex = -1;
    if (static_cast<std::size_t>(index) + 1 != _renderers.size()) {
        _renderers[static_cast<std::size_t>(index)] = _renderers.back();
        _renderers[static_cast<std::size_t>(index)].renderer->_sceneIndex = index;
    }
    _renderers.pop_back();
}

// The newest light goes last, which makes it the one CollectLighting uses. The pointer is not
// owned, so a light must be removed before it is destroyed.
void RenderScene::Add(DirectionalLight& light) {
    _lights.push_back(&light);
}

void RenderScene::Remove(DirectionalLight& light) {
    RemoveOne(_lights, &light);
}

void RenderScene::Add(RenderEnvironment& environment) {
    _environments.push_back(&environment);
}

void RenderScene::Remove(RenderEnvironment& environment) {
    RemoveOne(_environments, &environment);
}

void RenderScene::RecordFixedStep() {
    for (Entry& entry : _renderers) {
        const GameObject& object = entry.renderer->GetGameObject();
        // Done even when the object has not moved, so that an object which stops is at rest one
        // step later instead of repeating its last blend.
        entry.previous = entry.current;
        if (const uint64_t version = object.WorldVersion(); version != entry.version) {
            // With entry.version 7, a cut at 8 and the object now at 9, 8 > 7 drops the blend; a
            // cut at 6 was already read and leaves it alone.
            entry.current = PlacementOf(object);
            // A cut made since `current` was last read (a teleport in FixedUpdate) starts afresh; one
            // the last frame already drew where it was (a teleport in Update) blends on from there.
            if (object.CutVersion() > entry.version) entry.previous = entry.current;
            entry.version = version;
        }
    }
}

// Adds to frame.drawCount without resetting it, so the caller sets it to 0 first.
void RenderScene::Collect(float interpolation, FrameDrawList& frame) {
    frame.batches.clear();
    _batchIndex.clear();
    for (Entry& entry : _renderers) {
        if (entry.renderer->Layer() != RenderLayer::World) continue;
        const GameObject& object = entry.renderer->GetGameObject();
        if (const uint64_t version = object.WorldVersion(); version != entry.version) {
            // Overwriting both placements draws the object where it is now, and the next
            // RecordFixedStep copies this one into previous as the start of its blend.
            entry.previous = entry.current = PlacementOf(object);
            entry.version = version;
        }
        glm::mat4 toWorld;
        // An object at rest uses its own matrix, which skips the blend and keeps any shear that
        // position, rotation and scale cannot express.
        if (entry.previous == entry.current) {
            toWorld = object.LocalToWorld();
        } else {
            const glm::vec3 position =
                glm::mix(entry.previous.position, entry.current.position, interpolation);
            const glm::quat rotation =
                glm::slerp(entry.previous.rotation, entry.current.rotation, interpolation);
            const glm::vec3 scale = glm::mix(entry.previous.scale, entry.current.scale, interpolation);
            // Read from the right: scale first, then rotation, then translation. A move from x = 0
            // to x = 4 at interpolation 0.25 puts the object at x = 1.
            toWorld = glm::scale(glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation), scale);
        }
        AddParts(*entry.renderer, toWorld, frame);
    }
    CollectLighting(frame);
}

void RenderScene::CollectModel(const GameObject& root, FrameDrawList& frame) {
    frame.batches.clear();
    frame.billboards.clear();
    frame.drawCount = 0;
    _batchIndex.clear();
    _below.clear();
    root.GetComponentsInChildren(TypeOf<MeshRenderer>(), false, _below);
    for (const Component* component : _below) {
        const auto& renderer = static_cast<const MeshRenderer&>(*component);
        // In the render scene: enabled on an active object.
        if (renderer._sceneIndex >= 0 && renderer.Layer() == RenderLayer::Ui)
            AddParts(renderer, renderer.GetGameObject().LocalToWorld(), frame);
    }
    CollectLighting(frame);
    // These come after CollectLighting, which would otherwise overwrite them with the scene's own
    // settings.
    frame.sun.shadows = false;
    frame.fog.Enabled = false;
}

// The light and the environment enabled last win. When one is removed, the one enabled before it
// takes over again, and the defaults return once no environment is left.
void RenderScene::CollectLighting(FrameDrawList& frame) const {
    frame.sun = {};
    if (!_lights.empty()) {
        const DirectionalLight& light = *_lights.back();
        frame.sun.present = true;
        frame.sun.direction = glm::normalize(light.GetGameObject().Forward());
        // Intensity is multiplied into the colour and not clamped: a channel of 0.5 at intensity 3
        // becomes 1.5.
        frame.sun.color = Rgb(light.LightColor()) * light.Intensity();
        frame.sun.shadows = light.Shadows();
        frame.sun.shadowColor = Rgb(light.ShadowColor());
        frame.sun.shadowDistance = light.ShadowDistance();
    }
    if (_environments.empty()) {
        frame.ambient = Rgb(kDefaultAmbientColor);
        frame.fog = {};
        frame.sky = DefaultSky();
    } else {
        const RenderEnvironment& environment = *_environments.back();
        frame.ambient = Rgb(environment.AmbientColor());
        frame.fog = environment.Fog();
        const Material* sky = environment.Sky();
        frame.sky = sky ? sky->Values() : DefaultSky();
    }
}

void RenderScene::AddParts(const MeshRenderer& renderer, const glm::mat4& toWorld, FrameDrawList& frame) {
    const Model* model = renderer.GetModel();
    const std::size_t parts = renderer.PartCount();
    glm::mat4 meshToWorld = toWorld;
    BatchKey key;
    if (model) {
        key.mesh.kind = MeshSource::Kind::Model;
        key.mesh.model = model->Id();
    } else {
        const PrimitiveMesh& primitive = renderer.Primitive();
        const PrimitiveShape shape = CanonicalShape(primitive.Kind, primitive.Size);
        key.mesh.primitive = primitive.Kind;
        key.mesh.shapeSize = shape.meshSize;
        // The stretch is applied to the vertices before toWorld, so it follows the object's own
        // axes however the object is turned. A capsule 2 wide and 6 high can thus share the mesh
        // of one 1 wide and 3 high, scaled by 2.
        meshToWorld = glm::scale(toWorld, shape.scale);
    }
    for (std::size_t part = 0; part < parts; ++part) {
        const MaterialValues& material = renderer.EffectiveMaterial(part);
        if (model) {
            key.mesh.meshIndex = static_cast<uint32_t>(part);
            key.mesh.modelMesh = &model->Data().meshes[part];
        }
        // The sky's gradient is the environment's to draw; on a mesh its colour is shown as it is.
        key.shader = material.shader == MaterialShader::Sky ? MaterialShader::Unlit : material.shader;
        // The key is reused for every part, so without this reset an untextured part would inherit
        // the texture of the part before it.
        key.texture = {};
        // The first source present wins: pixels filled by code, then an image asset, then an image
        // inside the model. The range check lets a modelImage the model does not have fall through
        // to no texture.
        if (!material.texturePixels.IsNull()) {
            key.texture.filled = material.texturePixels;
        } else if (const Image* image = material.texture.Get()) {
            key.texture = {image->Id(), -1, &image->Data(), {}};
        } else if (model && material.modelImage >= 0 &&
                   static_cast<std::size_t>(material.modelImage) < model->Data().images.size()) {
            key.texture = {model->Id(),
                           material.modelImage,
                           &model->Data().images[static_cast<std::size_t>(material.modelImage)],
                           {}};
        }
        key.smoothness = material.smoothness;
        key.tiling = material.tiling;
        key.castsShadows = renderer.CastsShadows();
        // Colour, emission and matrix belong to the instance, so parts that differ only in these
        // share a batch. A different smoothness, tiling, texture or shadow setting is part of the
        // key and starts another.
        BatchFor(key, frame)
            .instances.push_back(
                {meshToWorld, ToVec4(material.color), glm::vec4(Rgb(material.emission), 0.0f)});
        ++frame.drawCount;
    }
}

// The size before the push is the index the new batch will have: with three batches, a new key
// maps to 3. The reference holds only until the next batch is added, since growing the vector can
// move its elements.
DrawBatch& RenderScene::BatchFor(const BatchKey& key, FrameDrawList& frame) {
    const auto [found, added] = _batchIndex.try_emplace(key, frame.batches.size());
    if (added) frame.batches.push_back({key, {}});
    return frame.batches[found->second];
}

} // namespace rl
