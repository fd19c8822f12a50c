/*
 * Flattens a built hierarchy into index-linked arrays and replays them to make copies. The
 * constructor plans once: Flatten lists objects and components, PlanFields works out field
 * offsets, and PlanReferences records the path to each reference that stays inside the hierarchy.
 * Each copy then goes through CloneRoot, which creates and fills objects, and Remap, which
 * redirects the recorded references. Both share a Clones table whose slots match the indexes of
 * _objects and _components, so Remap may run only once the clones it looks up exist. The offsets
 * and list indexes hold only while the prototype stays as it was when planned.
 */
#include "engine/assets/prototype.h"

#include "engine/assets/value_reader.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <utility>

namespace rl {
namespace {

// Packs an id into one map key, index in the high half and generation in the low: index 3,
// generation 2 gives 0x0000000300000002. An id that reuses an index with another generation thus
// gets a different key.
uint64_t Key(ObjectId id) {
    return (uint64_t(id.index) << 32) | id.generation;
}

// Byte offsets are taken on the prototype and reused on every clone: within complete objects of
// one exact type, each base subobject and member sits at the same offset.
const char* WholeOf(const Component& component) {
    // A dynamic_cast to void pointer yields the start of the most derived object, which can differ
    // from the address of its Component base when a type has several bases.
    return static_cast<const char*>(dynamic_cast<const void*>(&component));
}

} // namespace

Prototype::Prototype(std::unique_ptr<Scene> scene)
    : _scene(std::move(scene)) {
    std::vector<std::pair<uint32_t, uint32_t>> rootComponents;
    for (std::size_t i = 0; i < _scene->RootCount(); ++i) {
        RootPlan root;
        root.objectBegin = static_cast<uint32_t>(_objects.size());
        const auto componentBegin = static_cast<uint32_t>(_components.size());
        root.levels = Flatten(_scene->Root(i));
        root.objectEnd = static_cast<uint32_t>(_objects.size());
        rootComponents.emplace_back(componentBegin, static_cast<uint32_t>(_components.size()));
        _roots.push_back(root);
    }
    // Order matters: field planning needs every component listed, and reference planning needs the
    // field ranges as well as the objects of all roots, since a reference may cross from one root
    // to another.
    PlanFields();
    PlanReferences(rootComponents);
}

Prototype::~Prototype() = default;

const GameObject& Prototype::Root(std::size_t index) const {
    return *_objects[_roots.at(index).objectBegin].source;
}

// [SECTION] Planning

// Depth first, a parent before its children, with an explicit stack rather than recursion; answers
// the number of levels.
std::size_t Prototype::Flatten(const GameObject& root) {
    struct Pending {
        const GameObject* object;
        int parent;
        std::size_t level;
    };
    std::vector<Pending> pending{{&root, -1, 1}};
    std::size_t levels = 0;
    while (!pending.empty()) {
        const Pending next = pending.back();
        pending.pop_back();
        const GameObject& object = *next.object;
        levels = std::max(levels, next.level);
        const auto index = static_cast<int>(_objects.size());
        ObjectPlan plan;
        plan.source = &object;
        plan.parent = next.parent;
        plan.componentBegin = static_cast<uint32_t>(_components.size());
        for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
            const Component& component = object.ComponentAt(i);
            ComponentPlan made;
            made.type = component.Type();
            made.sourceWhole = WholeOf(component);
            made.componentOffset = reinterpret_cast<const char*>(&component) - made.sourceWhole;
            made.enabled = component.Enabled();
            _components.push_back(made);
        }
        plan.componentEnd = static_cast<uint32_t>(_components.size());
        _objects.push_back(plan);
        // Pushed last to first, so that the first child is popped next and its whole subtree comes
        // before its sibling. A root with children A and B, where A has child C, is listed as root
        // 0, A 1, C 2, B 3. Each root thus fills one unbroken range, and a parent's index is
        // always below its children's.
        for (std::size_t i = object.ChildCount(); i-- > 0;)
            pending.push_back({&object.Child(i), index, next.level + 1});
    }
    return levels;
}

// Every designer field of each component type, own and inherited, once per type.
void Prototype::PlanFields() {
    std::unordered_map<TypeId, std::pair<uint32_t, uint32_t>> byType;
    for (ComponentPlan& plan : _components) {
        // Only the first component of a type adds slots; later ones share its range, as the
        // offsets are the same in each object of that exact type.
        auto [it, added] = byType.try_emplace(plan.type);
        if (added) {
            it->second.first = static_cast<uint32_t>(_fieldSlots.size());
            void* whole = const_cast<char*>(plan.sourceWhole);
            for (const AncestorInfo& ancestor : plan.type->Ancestors())
                for (const FieldInfo& field : ancestor.type->fields) {
                    // The cast moves from the whole object to the base that declares the field. If
                    // the whole starts at 1000, that base at 1016 and the field 8 bytes into it,
                    // the slot's offset is 24.
                    const auto* at = static_cast<const char*>(field.address(ancestor.Cast(whole)));
                    _fieldSlots.push_back({at - plan.sourceWhole, field.ops});
                }
            it->second.second = static_cast<uint32_t>(_fieldSlots.size());
        }
        plan.fieldsBegin = it->second.first;
        plan.fieldsEnd = it->second.second;
    }
}

void Prototype::PlanReferences(const std::vector<std::pair<uint32_t, uint32_t>>& rootComponents) {
    // Filled for all roots before any field is searched, so that references to later objects and
    // to other roots are found too.
    TargetMap targets;
    for (uint32_t i = 0; i < _objects.size(); ++i) {
        const ObjectPlan& object = _objects[i];
        targets[Key(object.source->Id())] = {true, i};
        for (uint32_t c = object.componentBegin; c < object.componentEnd; ++c)
            targets[Key(object.source->ComponentAt(c - object.componentBegin).Id())] = {false, c};
    }
    std::vector<RefStep> steps;
    for (std::size_t r = 0; r < _roots.size(); ++r) {
        // References are grouped by the root that holds them, not the one they point to, which
        // lets a copy of one root remap just its own range.
        _roots[r].refBegin = static_cast<uint32_t>(_refs.size());
        for (uint32_t c = rootComponents[r].first; c < rootComponents[r].second; ++c) {
            const ComponentPlan& plan = _components[c];
            for (uint32_t s = plan.fieldsBegin; s < plan.fieldsEnd; ++s) {
                const FieldSlot& slot = _fieldSlots[s];
                FindReferences(targets, c, slot.offset, *slot.ops, plan.sourceWhole + slot.offset, steps);
            }
        }
        _roots[r].refEnd = static_cast<uint32_t>(_refs.size());
    }
}

// Walks a field's value down to its references (through lists and struct members) and keeps
// those that point into the hierarchy, with the steps that lead to them.
void Prototype::FindReferences(const TargetMap& targets, uint32_t component, std::ptrdiff_t offset,
                               const ValueOps& ops, const char* at, std::vector<RefStep>& steps) {
    if (ops.shape == ValueShape::Reference) {
        ObjectId id = ops.referenceId(at);
        // A null reference, or one to something outside the hierarchy, gets no plan, so a clone
        // keeps the value that the field copy gave it.
        auto found = id.IsNull() ? targets.end() : targets.find(Key(id));
        if (found == targets.end()) return;
        RefPlan ref;
        ref.component = component;
        ref.offset = offset;
        ref.stepsBegin = static_cast<uint32_t>(_refSteps.size());
        // `steps` is one stack shared by the whole recursion and changes as soon as this returns,
        // so the current path is copied out.
        _refSteps.insert(_refSteps.end(), steps.begin(), steps.end());
        ref.stepsEnd = static_cast<uint32_t>(_refSteps.size());
        ref.ops = &ops;
        ref.toObject = found->second.toObject;
        ref.target = found->second.index;
        _refs.push_back(ref);
    } else if (ops.shape == ValueShape::List) {
        auto* list = const_cast<char*>(at);
        for (std::size_t i = 0; i < ops.size(list); ++i) {
            // Records the element's index, not its address, because a clone's list has elements of
            // its own. `offset` stays that of the outer field; only `at` moves deeper.
            steps.push_back({&ops, i});
            FindReferences(targets, component, offset, *ops.element,
                           static_cast<const char*>(ops.at(list, i)), steps);
            steps.pop_back();
        }
    } else if (const std::vector<StructMember>* members = FindValueStruct(ops.type)) {
        for (const StructMember& member : *members) {
            steps.push_back({nullptr, member.offset});
            FindReferences(targets, component, offset, *member.ops, at + member.offset, steps);
            steps.pop_back();
        }
    }
}

// [SECTION] Cloning

Prototype::Clones Prototype::TakeClones() const {
    // Moving the tables out leaves the spare ones empty, and assign clears old pointers while
    // reusing the capacity. They cover all roots even when one is copied, as plan indexes run
    // across the whole prototype. The spare tables change inside const methods without a lock, so
    // copies of one prototype must not be made on two threads at once.
    Clones clones = std::move(_spareClones);
    clones.objects.assign(_objects.size(), nullptr);
    clones.components.assign(_components.size(), nullptr);
    return clones;
}

void Prototype::KeepClones(Clones clones) const {
    _spareClones = std::move(clones);
}

void Prototype::CloneRoot(const RootPlan& root, GameObject& made, Clones& clones) const {
    Scene& scene = made.GetScene();
    for (uint32_t i = root.objectBegin; i < root.objectEnd; ++i) {
        const ObjectPlan& plan = _objects[i];
        const GameObject& source = *plan.source;
        // The caller has already created the root's object. For the others the parent's slot is
        // filled by now, because parents come first in the range.
        GameObject& object =
            i == root.objectBegin ? made : scene.CreateGameObject(source.Name(), clones.objects[plan.parent]);
        object.Reserve(plan.componentEnd - plan.componentBegin, source.ChildCount());
        object.SetLocalPosition(source.LocalPosition());
        object.SetLocalRotation(source.LocalRotation());
        object.SetLocalScale(source.LocalScale());
        if (!source.ActiveSelf()) object.SetActive(false);
        clones.objects[i] = &object;
        for (uint32_t c = plan.componentBegin; c < plan.componentEnd; ++c) {
            const ComponentPlan& component = _components[c];
            Component& clone = object.AddComponent(component.type);
            if (!component.enabled) clone.SetEnabled(false);
            // Undoes the offset measured on the prototype to get from the Component base back to
            // the start of the clone, from which field offsets count.
            char* whole = reinterpret_cast<char*>(&clone) - component.componentOffset;
            for (uint32_t s = component.fieldsBegin; s < component.fieldsEnd; ++s) {
                const FieldSlot& slot = _fieldSlots[s];
                // References copied here still point into the prototype until Remap runs.
                slot.ops->copy(whole + slot.offset, component.sourceWhole + slot.offset);
            }
            clones.components[c] = &clone;
        }
    }
}

void Prototype::Remap(const RootPlan& root, const Clones& clones) const {
    static const TypeId gameObjectType = TypeOf<GameObject>();
    for (uint32_t r = root.refBegin; r < root.refEnd; ++r) {
        const RefPlan& ref = _refs[r];
        char* at = reinterpret_cast<char*>(clones.components[ref.component]) -
                   _components[ref.component].componentOffset + ref.offset;
        // Follows the recorded path inside the clone. For element 2 of a list of structs whose
        // reference lies at byte 8, the first step asks the list for element 2 and the second adds
        // 8.
        for (uint32_t s = ref.stepsBegin; s < ref.stepsEnd; ++s) {
            const RefStep& step = _refSteps[s];
            at = step.list ? static_cast<char*>(step.list->at(at, step.index)) : at + step.index;
        }
        if (ref.toObject) {
            GameObject* object = clones.objects[ref.target];
            ref.ops->setReference(at, gameObjectType, object, object->Id());
        } else {
            Component* component = clones.components[ref.target];
            // Passes the start of the whole component along with its exact type, not the address
            // of its Component base.
            ref.ops->setReference(at, component->Type(),
                                  reinterpret_cast<char*>(component) -
                                      _components[ref.target].componentOffset,
                                  component->Id());
        }
    }
}

GameObject& Prototype::Instantiate(World& world, Scene& into, const InstantiateParams& params) const {
    const RootPlan& root = _roots.at(0);
    Clones clones = TakeClones();
    GameObject& copy = world.CreateHierarchy(
        into, _objects[root.objectBegin].source->Name(),
        [&](GameObject& made) {
            CloneRoot(root, made, clones);
            // Has to follow CloneRoot, which sets the template's own placement on the root. Remap
            // also runs inside this callback, so that the references are redirected before the
            // batch wakes.
            if (params.position) made.SetLocalPosition(*params.position);
            if (params.rotation) made.SetLocalRotation(*params.rotation);
            Remap(root, clones);
        },
        params.parent);
    KeepClones(std::move(clones));
    return copy;
}

void Prototype::InstantiateAll(World& world, Scene& into) const {
    Clones clones = TakeClones();
    for (const RootPlan& root : _roots)
        world.CreateHierarchy(into, _objects[root.objectBegin].source->Name(),
                              [&](GameObject& made) { CloneRoot(root, made, clones); });
    // A second pass, because a reference in the first root may target the last one, whose slot in
    // `clones` is null until its own CloneRoot has run.
    for (const RootPlan& root : _roots)
        Remap(root, clones);
    KeepClones(std::move(clones));
}

GameObject& Prototype::CloneUnloaded(Scene& into, GameObject* parent) const {
    const RootPlan& root = _roots.at(0);
    Clones clones = TakeClones();
    // Creates the root directly in the scene, without the world or a creation batch; the root
    // keeps the template's placement.
    GameObject& made = into.CreateGameObject(_objects[root.objectBegin].source->Name(), parent);
    CloneRoot(root, made, clones);
    Remap(root, clones);
    KeepClones(std::move(clones));
    return made;
}

} // namespace rl
