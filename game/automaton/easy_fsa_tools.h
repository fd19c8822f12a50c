#pragma once
// Developer aids for the game-flow automaton: its log, and a component that fires a chosen
// trigger on request (from a debug menu or a test) after checking it can.

#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/automaton/easy_fsa.h"
#include "game/automaton/fsa_logging_component.h"

namespace rl {

class EasyFsaLogger final : public FsaLoggingComponent<EasyTrigger, EasyFsa> {
public:
    static void Reflect(TypeBuilder<EasyFsaLogger>& t) {
        t.Base<FsaLoggingComponent<EasyTrigger, EasyFsa>>();
    }
};

class EasyFsaDebugger final : public Component {
public:
    void FireTrigger() {
        if (!_fsa) return log::Error(this, "FSA is not attached.");
        if (!_triggerToFire) return log::Error(this, "Trigger is not set.");
        if (!_fsa->IsRunning()) return log::Warning(this, "FSA is not running.");
        log::Info(this, "Firing trigger {}...", _triggerToFire->Name());
        _fsa->Trigger(*_triggerToFire);
    }

    static void Reflect(TypeBuilder<EasyFsaDebugger>& t) {
        t.Base<Component>()
            .Field("_fsa", &EasyFsaDebugger::_fsa)
            .Field("_triggerToFire", &EasyFsaDebugger::_triggerToFire);
    }

private:
    Ref<EasyFsa> _fsa;
    Ref<EasyTrigger> _triggerToFire;
};

} // namespace rl
