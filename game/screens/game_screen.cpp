/*
 * Runs a screen's open and closed state and passes each change on to the listeners below it. Open
 * and Close set the state first and then go through Notify, which raises the matching event only
 * if no listener changed the state meanwhile. Close leaves the object active; Update hides it
 * later, once the listeners are done, while CloseImmediately hides it itself.
 */
#include "game/screens/game_screen.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

#include <limits>

namespace rl {

void GameScreen::Awake() {
    // An unset state does not count as opened, yet Close acts on it, so a fresh screen gets a full
    // closing round here. One already open is left alone.
    if (_closeOnStart) {
        if (!IsOpened()) CloseImmediately();
    } else if (_isOpened == OpenState::Unset) {
        SetState(GetGameObject().ActiveSelf() ? OpenState::Open : OpenState::Closed);
    }
}

void GameScreen::Open() {
    if (IsOpened()) return;
    GameObject& object = GetGameObject();
    // A first activation runs the creation step, which may close and deactivate the screen again.
    object.SetActive(true);
    SetState(OpenState::Open);
    if (!object.ActiveSelf()) object.SetActive(true);
    // Set again in case code run by the second activation closed the screen. Both changes come
    // before Notify takes its count, so they do not end the round.
    SetState(OpenState::Open);
    RaycastBlocker().SetActive(false);
    object.SetSiblingIndex(std::numeric_limits<std::size_t>::max()); // drawn over its siblings
    if (Notify([&](IScreenListener& listener) { listener.OnOpened(*this); })) _opened.Raise(*this);
}

void GameScreen::Close() {
    if (_isOpened == OpenState::Closed) return;
    SetState(OpenState::Closed);
    RaycastBlocker().SetActive(true);
    if (Notify([&](IScreenListener& listener) { listener.OnClosed(*this); })) _closed.Raise(*this);
}

void GameScreen::CloseImmediately() {
    // Does nothing on a screen already closed, but the hiding and the notice below still follow,
    // which cuts a running closing animation short.
    Close();
    // A listener of the close opened the screen again: that open stands.
    if (_isOpened != OpenState::Closed) return;
    GetGameObject().SetActive(false);
    if (Notify([&](IScreenListener& listener) { listener.OnClosedImmediately(*this); }))
        _closedImmediately.Raise(*this);
}

void GameScreen::Update() {
    const auto deltaTime = static_cast<float>(GetWorld().Time().unscaledDeltaTime);
    bool awaited = false;
    for (const Listener& entry : Listeners()) {
        if (!entry.owner) continue;
        entry.listener->OnUpdate(*this, deltaTime);
        // Asked after OnUpdate, so a listener that finishes in this frame no longer holds the
        // screen up.
        awaited = entry.listener->ShouldBeAwaited() || awaited;
    }
    if (!IsOpened() && !awaited) GetGameObject().SetActive(false);
}

bool GameScreen::ShouldBeAwaited() const {
    return GetGameObject().ActiveSelf();
}

void GameScreen::OnOpened(IGameScreen&) {
    if (_cascaded) Open();
}

void GameScreen::OnClosed(IGameScreen&) {
    if (_cascaded) Close();
}

void GameScreen::OnClosedImmediately(IGameScreen&) {
    if (_cascaded) CloseImmediately();
}

IRaycastBlocker& GameScreen::RaycastBlocker() {
    // Made again should someone have destroyed it.
    if (_raycastBlocker && (_nullRaycastBlocker || _raycastBlockerComponent)) return *_raycastBlocker;
    if (_blockRaycastsWhenClosed) {
        // The rl:: is needed because inside this class the plain name means the method.
        rl::RaycastBlocker& blocker = rl::RaycastBlocker::CreateOn(GetGameObject());
        _raycastBlockerComponent = RefTo<Component>(blocker);
        _raycastBlocker = &blocker;
    } else {
        _nullRaycastBlocker = std::make_unique<NullRaycastBlocker>();
        _raycastBlocker = _nullRaycastBlocker.get();
    }
    return *_raycastBlocker;
}

void GameScreen::SetState(OpenState state) {
    _isOpened = state;
    ++_stateChanges;
}

template <class F>
bool GameScreen::Notify(F&& call) {
    // Compared by count and not by state, so a listener that closes and reopens the screen is
    // noticed too.
    const uint64_t changes = _stateChanges;
    for (const Listener& entry : Listeners()) {
        if (!entry.owner) continue;
        call(*entry.listener);
        if (_stateChanges != changes) return false;
    }
    return true;
}

const std::vector<GameScreen::Listener>& GameScreen::Listeners() {
    if (!_listenersCollected) {
        // A flag of its own, so that a screen without listeners is not walked again on each call.
        _listenersCollected = true;
        CollectListeners(GetGameObject());
    }
    return _listeners;
}

void GameScreen::CollectListeners(GameObject& object) {
    if (&object != &GetGameObject()) {
        if (GameScreen* nested = object.GetComponent<GameScreen>()) {
            _listeners.push_back({RefTo<Component>(*nested), nested});
            return;
        }
    }
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        Component& component = object.ComponentAt(i);
        // The screen is a listener itself. Listed here, it would wait for its own active object
        // and never hide, and with _cascaded CloseImmediately would call itself without end.
        if (&component == this) continue;
        if (auto* listener = dynamic_cast<IScreenListener*>(&component))
            _listeners.push_back({RefTo(component), listener});
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        CollectListeners(object.Child(i));
}

} // namespace rl
