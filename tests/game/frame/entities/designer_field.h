#pragma once
// Sets a designer field by its registered name, as designer data would, for tests that build
// hierarchies in code. Looks through the object's type and every base.

#include "engine/core/object.h"
#include "engine/core/type_info.h"

#include <stdexcept>
#include <string>

namespace rl::test {

template <class F>
void SetDesignerField(Object& owner, const std::string& name, const F& value) {
    void* whole = dynamic_cast<void*>(&owner);
    for (const AncestorInfo& ancestor : owner.Type()->Ancestors())
        for (const FieldInfo& field : ancestor.type->fields)
            if (field.name == name) {
                if (field.Type() != TypeOf<F>()) throw std::logic_error(name + " has another type");
                *static_cast<F*>(field.address(ancestor.Cast(whole))) = value;
                return;
            }
    throw std::logic_error(owner.Type()->name + " has no field " + name);
}

} // namespace rl::test
