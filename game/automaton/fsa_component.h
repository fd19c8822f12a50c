#pragma once
// The component that hosts an automaton on a scene object, so that designers wire its initial
// state and other components trigger it. It is itself an automaton: every IFsa member forwards to
// the hosted one, which is made when the component is created.
//
// The hosted automaton keeps working while the component is disabled (it can still be triggered
// through it), but the component re-raises the hosted automaton's events, with itself as the
// sender, only while enabled. Used before it is created it logs the misuse instead of throwing, as
// a misconfigured scene should not stop the frame.

#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/automaton/fsa.h"

#include <memory>
#include <type_traits>

namespace rl {

template <class TTrigger, class TInitialState>
class FsaComponent : public Component, public IFsa<TTrigger> {
    static_assert(std::is_convertible_v<TInitialState*, IState<TTrigger>*>,
                  "TInitialState must be a state of the automaton");

public:
    IState<TTrigger>* InitialState() const override { return _fsa ? _fsa->InitialState() : nullptr; }
    void SetInitialState(IState<TTrigger>* state) override {
        if (_fsa) _fsa->SetInitialState(state);
    }
    IState<TTrigger>* CurrentState() const override { return _fsa ? _fsa->CurrentState() : nullptr; }
    bool IsRunning() const override { return _fsa && _fsa->IsRunning(); }
    bool IsInTerminalState() const override { return _fsa && _fsa->IsInTerminalState(); }

    void Run() override {
        if (Initialized()) _fsa->Run();
    }
    void Stop() override {
        if (Initialized()) _fsa->Stop();
    }
    void Trigger(const TTrigger& trigger) override {
        if (Initialized()) _fsa->Trigger(trigger);
    }

    typename IFsa<TTrigger>::Event& Ran() override { return _ran; }
    typename IFsa<TTrigger>::Event& Stopped() override { return _stopped; }
    typename IFsa<TTrigger>::TriggerEvent& TriggerReceived() override { return _triggerReceived; }
    typename IFsa<TTrigger>::StateChangeEvent& StateChanged() override { return _stateChanged; }

    static void Reflect(TypeBuilder<FsaComponent>& t) {
        t.template Base<Component>().template Implements<IFsa<TTrigger>>().Field(
            "_initialState", &FsaComponent::_initialState);
    }

protected:
    virtual void OnAwaken() {}
    virtual void OnEnabled() {}
    virtual void OnDisabled() {}

    virtual void OnRan() { _ran.Raise(*this); }
    virtual void OnStopped() { _stopped.Raise(*this); }
    virtual void OnTriggerReceived(const TTrigger& trigger) { _triggerReceived.Raise(*this, trigger); }
    virtual void OnStateChanged(const StateChangeArgs<TTrigger>& args) { _stateChanged.Raise(*this, args); }

    void Awake() final {
        if (TInitialState* initial = _initialState.Get())
            _fsa = std::make_unique<Fsa<TTrigger>>(static_cast<IState<TTrigger>*>(initial));
        else
            _fsa = std::make_unique<Fsa<TTrigger>>();
        OnAwaken();
    }

    void OnEnable() final {
        _fsa->Ran().Add(OnHosted<&FsaComponent::HostedRan>());
        _fsa->Stopped().Add(OnHosted<&FsaComponent::HostedStopped>());
        _fsa->TriggerReceived().Add(OnHostedTrigger());
        _fsa->StateChanged().Add(OnHostedStateChange());
        OnEnabled();
    }

    void OnDisable() final {
        _fsa->Ran().Remove(OnHosted<&FsaComponent::HostedRan>());
        _fsa->Stopped().Remove(OnHosted<&FsaComponent::HostedStopped>());
        _fsa->TriggerReceived().Remove(OnHostedTrigger());
        _fsa->StateChanged().Remove(OnHostedStateChange());
        OnDisabled();
    }

private:
    bool Initialized() const {
        if (!_fsa) log::Error(this, "FSA was not initialized yet.");
        return _fsa != nullptr;
    }

    void HostedRan(IFsa<TTrigger>&) { OnRan(); }
    void HostedStopped(IFsa<TTrigger>&) { OnStopped(); }
    void HostedTrigger(IFsa<TTrigger>&, const TTrigger& trigger) { OnTriggerReceived(trigger); }
    void HostedStateChange(IFsa<TTrigger>&, const StateChangeArgs<TTrigger>& args) { OnStateChanged(args); }

    template <auto Method>
    GlobalEventHandlerOf<IFsa<TTrigger>&> OnHosted() {
        return GlobalEventHandlerOf<IFsa<TTrigger>&>::template Bind<Method>(*this);
    }
    GlobalEventHandlerOf<IFsa<TTrigger>&, const TTrigger&> OnHostedTrigger() {
        return GlobalEventHandlerOf<IFsa<TTrigger>&,
                                    const TTrigger&>::template Bind<&FsaComponent::HostedTrigger>(*this);
    }
    GlobalEventHandlerOf<IFsa<TTrigger>&, const StateChangeArgs<TTrigger>&> OnHostedStateChange() {
        return GlobalEventHandlerOf<IFsa<TTrigger>&, const StateChangeArgs<TTrigger>&>::template Bind<
            &FsaComponent::HostedStateChange>(*this);
    }

    Ref<TInitialState> _initialState;
    std::unique_ptr<Fsa<TTrigger>> _fsa;
    typename IFsa<TTrigger>::Event _ran;
    typename IFsa<TTrigger>::Event _stopped;
    typename IFsa<TTrigger>::TriggerEvent _triggerReceived;
    typename IFsa<TTrigger>::StateChangeEvent _stateChanged;
};

} // namespace rl
