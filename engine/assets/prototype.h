#pragma once
// The hierarchy a template or scene file describes, built once, and the fast way to copy it.
//
// The prototype objects live in a scene of their own that the world never loads, so they get no
// callbacks. At construction the hierarchy is flattened into arrays: objects depth first with
// their parent's index, components with their type, the byte offsets of every designer field and
// the place of every reference that points back into the hierarchy. A clone then walks these arrays
// only: it makes each object and component, copies each field with its ValueOps, and points each of
// those references at the clone's own object or component. References to anything outside (assets)
// are copied as they are.

#include "engine/core/type_info.h"

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rl {

class Component;
class GameObject;
class Scene;
class World;

struct InstantiateParams {
    // Given, they replace the template root's own placement (relative to `parent`).
    std::optional<glm::vec3> position;
    std::optional<glm::quat> rotation;
    GameObject* parent = nullptr; // null: a new root of the scene
};

class Prototype {
public:
    // Takes the fully built hierarchy (every root of `scene`); it must not change afterwards.
    explicit Prototype(std::unique_ptr<Scene> scene);
    ~Prototype();
    Prototype(const Prototype&) = delete;
    Prototype& operator=(const Prototype&) = delete;

    std::size_t RootCount() const { return _roots.size(); }
    const GameObject& Root(std::size_t index) const;
    // Of the first root's hierarchy: the levels of objects (1: the root alone) and their number.
    std::size_t Levels() const { return _roots.at(0).levels; }
    std::size_t ObjectCount() const { return _roots.at(0).objectEnd - _roots.at(0).objectBegin; }

    // A copy of the first root's hierarchy, made and woken as one creation batch.
    GameObject& Instantiate(World& world, Scene& into, const InstantiateParams& params) const;
    // Copies of every root, with references between roots kept. Only from inside a creation batch
    // (a scene builder), so that nothing wakes before all references point at the copies.
    void InstantiateAll(World& world, Scene& into) const;
    // A copy of the first root's hierarchy under `parent`, in a scene that is not loaded: how a
    // template nested in another one becomes part of that one's prototype.
    GameObject& CloneUnloaded(Scene& into, GameObject* parent) const;

private:
    struct ObjectPlan {
        const GameObject* source = nullptr;
        int parent = -1;
        uint32_t componentBegin = 0;
        uint32_t componentEnd = 0;
    };
    struct FieldSlot {
        std::ptrdiff_t offset = 0; // from the start of the whole component
        const ValueOps* ops = nullptr;
    };
    struct ComponentPlan {
        TypeId type = nullptr;
        const char* sourceWhole = nullptr;
        std::ptrdiff_t componentOffset = 0; // of the Component base within the whole object
        uint32_t fieldsBegin = 0;           // range in _fieldSlots, shared by components of one type
        uint32_t fieldsEnd = 0;
        bool enabled = true;
    };
    // One step from a field to the reference inside it: an element of a list, or a struct member.
    struct RefStep {
        const ValueOps* list = nullptr; // null: a member at byte `index`
        std::size_t index = 0;
    };
    struct RefPlan {
        uint32_t component = 0; // the one holding the reference
        std::ptrdiff_t offset = 0;
        uint32_t stepsBegin = 0;
        uint32_t stepsEnd = 0;
        const ValueOps* ops = nullptr; // the Ref's own
        bool toObject = false;
        uint32_t target = 0; // index in _objects or _components
    };
    struct RootPlan {
        uint32_t objectBegin = 0, objectEnd = 0;
        uint32_t refBegin = 0, refEnd = 0;
        std::size_t levels = 0;
    };
    struct Target {
        bool toObject = false;
        uint32_t index = 0;
    };
    using TargetMap = std::unordered_map<uint64_t, Target>; // by object id
    struct Clones {
        std::vector<GameObject*> objects;
        std::vector<Component*> components;
    };

    std::size_t Flatten(const GameObject& root);
    void PlanFields();
    void PlanReferences(const std::vector<std::pair<uint32_t, uint32_t>>& rootComponents);
    void FindReferences(const TargetMap& targets, uint32_t component, std::ptrdiff_t offset,
                        const ValueOps& ops, const char* at, std::vector<RefStep>& steps);
    Clones TakeClones() const;
    void KeepClones(Clones clones) const;
    void CloneRoot(const RootPlan& root, GameObject& made, Clones& clones) const;
    void Remap(const RootPlan& root, const Clones& clones) const;

    std::unique_ptr<Scene> _scene;
    std::vector<ObjectPlan> _objects;
    std::vector<ComponentPlan> _components;
    std::vector<FieldSlot> _fieldSlots;
    std::vector<RefStep> _refSteps;
    std::vector<RefPlan> _refs;
    std::vector<RootPlan> _roots;
    // The tables of the last copy, reused by the next one. Tables this large are big requests to
    // the allocator, which first merges every small block freed since (a destroyed copy leaves
    // thousands) and so makes each small allocation of the copy that follows slower. Taken out
    // while a copy is made, so that a copy made during another one gets tables of its own.
    mutable Clones _spareClones;
};

} // namespace rl
