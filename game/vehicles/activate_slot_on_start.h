#pragma once
// Starts the race for a track slot as soon as the scene starts. It stands in for the level loader,
// which is to place the slot's vehicle at the level's start and start the race itself; until there
// is one, the game scene's slot drives from its first frame with this beside it.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/vehicles/i_activator.h"

namespace rl {

class ActivateSlotOnStart final : public Component {
public:
    void Construct(Ref<IActivator> activator) { _activator = activator; }

    static void Reflect(TypeBuilder<ActivateSlotOnStart>& t) {
        t.Base<Component>().Construct(&ActivateSlotOnStart::Construct);
    }

protected:
    void Start() override { _activator->Activate(); }

private:
    Ref<IActivator> _activator;
};

} // namespace rl
