#include "engine/core/object.h"

#include "engine/core/type_info.h"

#include <vector>

namespace rl {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
    bool used = false;
};

struct Table {
    std::vector<Slot> slots;
    std::vector<uint32_t> free;
};

Table& TheTable() {
    static Table table;
    return table;
}

} // namespace

namespace object_table {

ObjectId Allocate(Object* object) {
    Table& table = TheTable();
    uint32_t index;
    if (!table.free.empty()) {
        index = table.free.back();
        table.free.pop_back();
    } else {
        index = static_cast<uint32_t>(table.slots.size());
        table.slots.emplace_back();
    }
    Slot& slot = table.slots[index];
    slot.object = object;
    slot.used = true;
    return {index, slot.generation};
}

void Release(ObjectId id) {
    if (!IsAlive(id)) return;
    Table& table = TheTable();
    Slot& slot = table.slots[id.index];
    slot.object = nullptr;
    slot.used = false;
    if (++slot.generation == 0) slot.generation = 1; // 0 is reserved for the null id
    table.free.push_back(id.index);
}

bool IsAlive(ObjectId id) {
    const Table& table = TheTable();
    return !id.IsNull() && id.index < table.slots.size() && table.slots[id.index].used &&
           table.slots[id.index].generation == id.generation;
}

Object* Find(ObjectId id) {
    return IsAlive(id) ? TheTable().slots[id.index].object : nullptr;
}

} // namespace object_table

Object::Object()
    : _id(object_table::Allocate(this)) {}

Object::~Object() {
    object_table::Release(_id);
}

std::string Object::DisplayName() const {
    return _type ? _type->name : std::string("Object");
}

} // namespace rl
