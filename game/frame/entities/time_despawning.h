#pragma once
// Despawns its object a fixed game time after it was last enabled (spawned).

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/frame/entities/despawnable.h"

namespace rl {

class TimeDespawning final : public Component {
public:
    void Construct(Ref<IDespawnable> despawnable) { _despawnable = despawnable; }

    static void Reflect(TypeBuilder<TimeDespawning>& t) {
        t.Base<Component>()
            .Construct(&TimeDespawning::Construct)
            .Field("_lifetime", &TimeDespawning::_lifetime);
    }

protected:
    void OnEnable() override;
    void Update() override;

private:
    float _lifetime = 60.0f;
    Ref<IDespawnable> _despawnable;
    double _enabledAt = 0.0;
};

} // namespace rl
