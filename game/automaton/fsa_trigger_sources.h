#pragma once
// The game's own sources of game-flow triggers: each fires its designer-set trigger into the
// game-flow automaton when its moment comes (a global event, the player's loss, every frame of
// the states it accepts). The level's start has its own, beside the level loader.

#include "engine/core/errors.h"
#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/automaton/easy_fsa.h"
#include "game/automaton/easy_state_behaviour.h"
#include "game/frame/game_events.h"
#include "game/frame/global_event_listener.h"

namespace rl {

// Fires `trigger` into `fsa`; a source without its trigger is a scene mistake worth a message.
inline void FireFsaTrigger(const Component& source, EasyFsaBase& fsa, const Ref<EasyTrigger>& trigger) {
    if (!trigger)
        throw InvalidOperationError(source.DisplayName() + " has no trigger to fire; set _trigger.");
    fsa.Trigger(*trigger);
}

class OnGlobalEvent_TriggerFsa final : public GlobalEventListener {
public:
    void Construct(Ref<EasyFsa> fsa) { _fsa = fsa; }
    void OnEvent() override { FireFsaTrigger(*this, *_fsa, _trigger); }

    static void Reflect(TypeBuilder<OnGlobalEvent_TriggerFsa>& t) {
        t.Base<GlobalEventListener>()
            .Construct(&OnGlobalEvent_TriggerFsa::Construct)
            .Field("_trigger", &OnGlobalEvent_TriggerFsa::_trigger);
    }

private:
    Ref<EasyFsa> _fsa;
    Ref<EasyTrigger> _trigger;
};

// Listens to the player's loss while enabled.
class OnLost_TriggerFsa final : public Component {
public:
    void Construct(Ref<EasyFsa> fsa) { _fsa = fsa; }

    static void Reflect(TypeBuilder<OnLost_TriggerFsa>& t) {
        t.Base<Component>()
            .Construct(&OnLost_TriggerFsa::Construct)
            .Field("_trigger", &OnLost_TriggerFsa::_trigger);
    }

protected:
    void OnEnable() override {
        GameEvents::Lost.Subscribe(GlobalEventHandler::Bind<&OnLost_TriggerFsa::OnLost>(*this));
    }
    void OnDisable() override {
        GameEvents::Lost.Unsubscribe(GlobalEventHandler::Bind<&OnLost_TriggerFsa::OnLost>(*this));
    }

private:
    void OnLost() { FireFsaTrigger(*this, *_fsa, _trigger); }

    Ref<EasyFsa> _fsa;
    Ref<EasyTrigger> _trigger;
};

// A state behaviour: fires its trigger into the automaton every frame it runs in an accepted
// state, so a state can lead on by itself to the next.
class FsaAutoTrigger final : public EasyStateBehaviour {
public:
    static void Reflect(TypeBuilder<FsaAutoTrigger>& t) {
        t.Base<EasyStateBehaviour>().Field("_trigger", &FsaAutoTrigger::_trigger);
    }

protected:
    void OnUpdate(float, EasyFsaBase& fsa) override { FireFsaTrigger(*this, fsa, _trigger); }

private:
    Ref<EasyTrigger> _trigger;
};

} // namespace rl
