#pragma once
// Puts an automaton component's runs, triggers and transitions in the platform log while this
// component is enabled: attach it next to an automaton to follow a flow while testing a scene.

#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/automaton/fsa_logger.h"

#include <memory>
#include <string>

namespace rl {

template <class TTrigger, class TFsa>
class FsaLoggingComponent : public Component, public IFsaLogger {
public:
    // Also the engine's Start: it comes after OnEnable has started the logger, so it changes nothing.
    void Start() override {
        if (_logger) _logger->Start();
    }
    void Stop() override {
        if (_logger) _logger->Stop();
    }

    static void Reflect(TypeBuilder<FsaLoggingComponent>& t) {
        t.template Base<Component>().template Implements<IFsaLogger>().Field("_fsa",
                                                                             &FsaLoggingComponent::_fsa);
    }

protected:
    virtual void OnAwaken() {}
    virtual void OnEnabled() {}
    virtual void OnDisabled() {}

    void Awake() final {
        if (!_fsa) {
            log::Error(this, "FSA was not set in the inspector.");
            return;
        }
        _logger = std::make_unique<FsaLogger<TTrigger>>(Ref<IFsa<TTrigger>>(_fsa),
                                                        [this](const std::string& message) { Log(message); });
        OnAwaken();
    }
    void OnEnable() final {
        Start();
        OnEnabled();
    }
    void OnDisable() final {
        Stop();
        OnDisabled();
    }

private:
    void Log(const std::string& message) const {
        if (IsActiveAndEnabled()) log::Info(nullptr, "{}", message);
    }

    Ref<TFsa> _fsa;
    std::unique_ptr<FsaLogger<TTrigger>> _logger;
};

} // namespace rl
