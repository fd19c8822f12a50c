/*
 * Turns an automaton's four events into text, one formatted line per event, and hands each line to
 * the LogAction. Start puts the handlers on the automaton's lists and Stop takes them off again,
 * with _started keeping the two paired. Lines follow the order in which events are raised: when a
 * trigger moves an Fsa from A to B, the change from A to B is written before the line for the
 * trigger.
 */
#pragma once
// Writes what an automaton does as text lines: runs, stops, triggers and transitions, to whatever
// the LogAction sends them (the platform log, in the game).

#include "engine/core/ref.h"
#include "game/automaton/display_text.h"
#include "game/automaton/i_fsa.h"

#include <spdlog/fmt/fmt.h>

#include <functional>
#include <string>
#include <utility>

namespace rl {

using LogAction = std::function<void(const std::string& message)>;

class IFsaLogger {
public:
    virtual ~IFsaLogger() = default;
    virtual void Start() = 0;
    virtual void Stop() = 0;
};

template <class T>
class FsaLogger final : public IFsaLogger {
public:
    // A Ref, so that an automaton hosted by a component that has gone is left alone.
    FsaLogger(Ref<IFsa<T>> fsa, LogAction logAction)
        : _fsa(fsa)
        , _logAction(std::move(logAction)) {}
    // The handlers are bound to this object's address, so they have to leave the automaton's lists
    // before the object goes.
    ~FsaLogger() override { Stop(); }
    // A copy would take over _started while having no handlers of its own on the automaton.
    FsaLogger(const FsaLogger&) = delete;
    FsaLogger& operator=(const FsaLogger&) = delete;

    // Starting twice still writes each line once.
    void Start() override {
        if (_started) return;
        _started = true;
        _fsa->Ran().Add(Handler<IFsa<T>&>::template Bind<&FsaLogger::OnRan>(*this));
        _fsa->Stopped().Add(Handler<IFsa<T>&>::template Bind<&FsaLogger::OnStopped>(*this));
        _fsa->TriggerReceived().Add(Handler<IFsa<T>&, const T&>::template Bind<&FsaLogger::OnTrigger>(*this));
        _fsa->StateChanged().Add(
            Handler<IFsa<T>&, const StateChangeArgs<T>&>::template Bind<&FsaLogger::OnStateChanged>(*this));
    }

    void Stop() override {
        if (!_started) return;
        _started = false;
        IFsa<T>* fsa = _fsa.Get();
        if (!fsa) return;
        // These handlers are built afresh, so each must bind the same method and object as its
        // counterpart in Start to match the one added there.
        fsa->Ran().Remove(Handler<IFsa<T>&>::template Bind<&FsaLogger::OnRan>(*this));
        fsa->Stopped().Remove(Handler<IFsa<T>&>::template Bind<&FsaLogger::OnStopped>(*this));
        fsa->TriggerReceived().Remove(
            Handler<IFsa<T>&, const T&>::template Bind<&FsaLogger::OnTrigger>(*this));
        fsa->StateChanged().Remove(
            Handler<IFsa<T>&, const StateChangeArgs<T>&>::template Bind<&FsaLogger::OnStateChanged>(*this));
    }

private:
    template <class... Args>
    using Handler = GlobalEventHandlerOf<Args...>;

    void OnRan(IFsa<T>& fsa) {
        _logAction(
            fmt::format("FSA {} has been ran from state {}.", Name(), AutomatonText(fsa.InitialState())));
    }
    void OnStopped(IFsa<T>&) { _logAction(fmt::format("FSA {} has been stopped.", Name())); }
    void OnTrigger(IFsa<T>&, const T& trigger) {
        _logAction(fmt::format("FSA {} has received trigger {}.", Name(), AutomatonText(trigger)));
    }
    // Fsa also raises this from Run, right after Ran, with a null old state; AutomatonText is then
    // given that null.
    void OnStateChanged(IFsa<T>&, const StateChangeArgs<T>& args) {
        _logAction(fmt::format("State of the FSA {} has been changed from {} to {}.", Name(),
                               AutomatonText(args.OldState()), AutomatonText(args.NewState())));
    }

    std::string Name() const { return AutomatonText(_fsa.Get()); }

    Ref<IFsa<T>> _fsa;
    LogAction _logAction;
    bool _started = false;
};

} // namespace rl
