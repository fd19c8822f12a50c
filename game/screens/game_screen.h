#pragma once
// A screen: a part of the interface hierarchy that opens and closes.
//
// Opening shows it at once, in front of its siblings, and starts its opening animations; closing
// starts its closing animations, blocks input on it and hides it (deactivates its object) only once
// no listener below it asks to be awaited. Its listeners are found once, on first use: every
// IScreenListener component of its hierarchy, walked depth first with inactive objects, except
// that a nested screen is a listener itself and what lies below it is its own. A nested screen
// (with _cascaded) opens and closes with its parent, and keeps the parent visible while it is
// itself active.
//
// The creation step (Awake: the object's first activation) closes the screen at once with
// _closeOnStart, so that its animations take the values as authored for their open state and
// start from the closed ones. Open on a screen never active before runs that step and then opens.
//
// A listener that opens or closes the screen while being told of an open or close ends that round:
// the listeners after it and the event are left out, as the state they would be told of is gone.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/screens/i_game_screen.h"
#include "game/screens/raycast_blocker.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace rl {

class GameScreen final : public Component, public IGameScreen, public IScreenListener {
public:
    bool IsOpened() const override { return _isOpened == OpenState::Open; }
    void Open() override;
    void Close() override;
    void CloseImmediately() override;
    Event& Opened() override { return _opened; }
    Event& Closed() override { return _closed; }
    Event& ClosedImmediately() override { return _closedImmediately; }

    // As a nested screen, a listener of its parent: awaited while its own object is active; it
    // follows the parent's open and close with _cascaded, and runs its own frames itself.
    bool ShouldBeAwaited() const override;
    void OnUpdate(IGameScreen&, float) override {}
    void OnOpened(IGameScreen&) override;
    void OnClosed(IGameScreen&) override;
    void OnClosedImmediately(IGameScreen&) override;

    // The screen's input blocker, made on first use.
    IRaycastBlocker& RaycastBlocker();

    static void Reflect(TypeBuilder<GameScreen>& t) {
        t.Base<Component>()
            .Implements<IGameScreen>()
            .Implements<IScreenListener>()
            .UniquePerObject()
            .Field("_closeOnStart", &GameScreen::_closeOnStart)
            .Field("_blockRaycastsWhenClosed", &GameScreen::_blockRaycastsWhenClosed)
            .Field("_cascaded", &GameScreen::_cascaded);
    }

protected:
    void Awake() override;
    void Update() override;

private:
    enum class OpenState { Unset, Open, Closed };
    struct Listener {
        Ref<Component> owner; // a destroyed listener is skipped
        IScreenListener* listener = nullptr;
    };

    const std::vector<Listener>& Listeners();
    void CollectListeners(GameObject& object);
    void SetState(OpenState state);
    // Calls `call` on each live listener in order; false when one of them changed the screen's
    // state, which ends the round.
    template <class F>
    bool Notify(F&& call);

    bool _closeOnStart = true;
    bool _blockRaycastsWhenClosed = true;
    bool _cascaded = true;
    OpenState _isOpened = OpenState::Unset;
    // Counts every change of state, so a round of calls can tell that one happened inside it.
    uint64_t _stateChanges = 0;
    Ref<Component> _raycastBlockerComponent;
    IRaycastBlocker* _raycastBlocker = nullptr;
    std::unique_ptr<NullRaycastBlocker> _nullRaycastBlocker;
    bool _listenersCollected = false;
    std::vector<Listener> _listeners;
    Event _opened;
    Event _closed;
    Event _closedImmediately;
};

} // namespace rl
