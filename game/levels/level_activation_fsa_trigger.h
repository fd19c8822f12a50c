/*
 * Links the level loader to the automaton: enabling adds a handler to the loader's Activated list,
 * the handler passes the designer's trigger to the automaton, and disabling takes it off again.
 * Loader and automaton are injected through Construct, which has to run before the first enable
 * because OnEnable uses the loader unchecked.
 */
#pragma once
// Fires its trigger into the game-flow automaton when the race starts (the level loader's
// Activated); subscribed while enabled.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/automaton/easy_fsa.h"
#include "game/automaton/fsa_trigger_sources.h"
#include "game/levels/level_loader.h"

namespace rl {

class LevelActivationFsaTrigger final : public Component {
public:
    void Construct(Ref<LevelLoader> levelLoader, Ref<EasyFsa> fsa) {
        _levelLoader = levelLoader;
        _fsa = fsa;
    }

    static void Reflect(TypeBuilder<LevelActivationFsaTrigger>& t) {
        t.Base<Component>()
            .Construct(&LevelActivationFsaTrigger::Construct)
            .Field("_trigger", &LevelActivationFsaTrigger::_trigger);
    }

protected:
    void OnEnable() override { _levelLoader->Activated().Add(Handler()); }
    // The loader may already be gone here, and its listener list with it.
    void OnDisable() override {
        if (_levelLoader) _levelLoader->Activated().Remove(Handler());
    }

private:
    using ActivatedHandler = GlobalEventHandlerOf<LevelLoader&>;
    // Adding and removing both bind through here, so they name the same handler.
    ActivatedHandler Handler() {
        return ActivatedHandler::Bind<&LevelActivationFsaTrigger::OnActivated>(*this);
    }
    void OnActivated(LevelLoader&) { FireFsaTrigger(*this, *_fsa, _trigger); }

    Ref<LevelLoader> _levelLoader;
    Ref<EasyFsa> _fsa;
    Ref<EasyTrigger> _trigger;
};

} // namespace rl
