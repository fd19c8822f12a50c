/*
 * Ties each Object's table slot to its construction and destruction: released slots go on a free
 * list and are handed out again, last released first, under a new generation.
 */
#include "engine/core/object.h"

#include "engine/core/type_info.h"

namespace rl {

namespace object_table {

using detail::Slot;
using detail::Table;
using detail::TheTable;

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
    // A second release of the same id stops here, so a slot is never on the free list twice.
    if (!IsAlive(id)) return;
    Table& table = TheTable();
    Slot& slot = table.slots[id.index];
    slot.object = nullptr;
    slot.used = false;
    if (++slot.generation == 0) slot.generation = 1; // 0 is reserved for the null id
    table.free.push_back(id.index);
}

Object* Find(ObjectId id) {
    return IsAlive(id) ? TheTable().slots[id.index].object : nullptr;
}

} // namespace object_table

Object::Object()
    : _id(object_table::Allocate(this)) {}

// Runs after the derived destructors, so the id still reads as alive while they work.
Object::~Object() {
    object_table::Release(_id);
}

std::string Object::DisplayName() const {
    return _type ? _type->name : std::string("Object");
}

} // namespace rl
