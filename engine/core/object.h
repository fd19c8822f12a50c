#pragma once
// Identity and liveness of objects.
//
// Every engine object (game objects, components, assets) and every service a container owns has a
// slot in the process-wide object table. An ObjectId is the slot index plus the slot's generation
// at the time the object was made; when the object goes, the generation moves on, so every id (and
// every Ref holding it) reads as dead from then on instead of dangling. The all-zero id is null.

#include <cstdint>
#include <string>
#include <vector>

namespace rl {

struct TypeInfo;
using TypeId = const TypeInfo*;
class Object;

struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0; // 0 only for the null id

    bool IsNull() const { return generation == 0; }
    friend bool operator==(ObjectId, ObjectId) = default;
};

namespace object_table {
// Takes a free slot for an object that is being made. `object` may be null for a plain service
// whose liveness is tracked but which is not an engine Object.
ObjectId Allocate(Object* object);
// The slot is free again; every id of it reads as dead.
void Release(ObjectId id);
// The engine object behind a live id, or null.
Object* Find(ObjectId id);

namespace detail {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
    bool used = false;
};
struct Table {
    std::vector<Slot> slots;
    std::vector<uint32_t> free;
};
// In the header so that IsAlive, asked on every use of a Ref and for every injected argument,
// compiles down to a few loads where it is called.
inline Table& TheTable() {
    static Table table;
    return table;
}
} // namespace detail

inline bool IsAlive(ObjectId id) {
    const detail::Table& table = detail::TheTable();
    return !id.IsNull() && id.index < table.slots.size() && table.slots[id.index].used &&
           table.slots[id.index].generation == id.generation;
}
} // namespace object_table

// The root of engine objects. Objects are made only through the engine's factories
// (GameObject::AddComponent, Scene::CreateGameObject, World::CreateAsset), which record the exact
// runtime type; they are owned by their scene or by the world and never copied.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId Id() const { return _id; }
    // The exact runtime type, as registered.
    TypeId Type() const { return _type; }
    // The text that names the object in messages and logs.
    virtual std::string DisplayName() const;

protected:
    Object();

private:
    friend struct ObjectAccess;
    ObjectId _id;
    TypeId _type = nullptr;
};

// For the engine's factories only.
struct ObjectAccess {
    static void SetType(Object& object, TypeId type) { object._type = type; }
};

} // namespace rl
