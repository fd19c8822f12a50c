#pragma once
// The game-flow automaton on its scene object: it starts from its designer-set initial state at
// the scene's start step (unless _runOnStart is cleared) and moves only on the triggers fired
// into it. A missing initial state is logged, not thrown: the scene plays on without a flow.

#include "engine/core/log.h"
#include "engine/core/type_builder.h"
#include "game/automaton/easy_state.h"
#include "game/automaton/fsa_component.h"

namespace rl {

class EasyFsa final : public FsaComponent<EasyTrigger, EasyStateBase> {
public:
    static void Reflect(TypeBuilder<EasyFsa>& t) {
        t.Base<FsaComponent<EasyTrigger, EasyStateBase>>().Field("_runOnStart", &EasyFsa::_runOnStart);
    }

protected:
    void Start() override {
        if (!_runOnStart) return;
        if (InitialState())
            Run();
        else
            log::Error(this, "Initial state is not set, cannot run now.");
    }

private:
    bool _runOnStart = true;
};

} // namespace rl
