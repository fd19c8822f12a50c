#pragma once
// An entity: a scene object that hands out its parts by type, so that users of a vehicle ask it
// for its wheels or its body without knowing how its hierarchy is laid out.

#include "engine/core/type_builder.h"
#include "engine/core/type_info.h"
#include "engine/scene/component.h"

namespace rl {

class IEntity {
public:
    virtual ~IEntity() = default;

    // The entity's part of type T; throws InvalidOperationError when it has none.
    template <class T>
    T& Get() {
        return *static_cast<T*>(Find(TypeOf<T>()));
    }

protected:
    // The part assignable to `type`, already converted to it; never null.
    virtual void* Find(TypeId type) = 0;
};

class EntityBase : public Component, public IEntity {
public:
    static void Reflect(TypeBuilder<EntityBase>& t) { t.Base<Component>().Implements<IEntity>(); }
};

} // namespace rl
