#pragma once
// A screen (a window, panel or overlay of the interface) and what takes part in its opening and
// closing. Listeners are never registered by code: every IScreenListener component in a screen's
// hierarchy is one (game_screen.h says which).

#include "game/frame/listener_list.h"

namespace rl {

class IGameScreen {
public:
    // Each event's argument is the screen that raised it.
    using Event = ListenerList<IGameScreen&>;

    virtual ~IGameScreen() = default;

    // True only while open: before its creation step a screen counts as closed.
    virtual bool IsOpened() const = 0;
    virtual void Open() = 0;
    virtual Event& Opened() = 0;
    // Starts the closing animations; the screen hides once they have finished.
    virtual void Close() = 0;
    virtual Event& Closed() = 0;
    // Closes and hides at once.
    virtual void CloseImmediately() = 0;
    virtual Event& ClosedImmediately() = 0;
};

class IScreenListener {
public:
    virtual ~IScreenListener() = default;

    // The screen must stay visible for this listener (a closing animation still moving).
    virtual bool ShouldBeAwaited() const = 0;
    // Each frame while the screen is active, with real frame time: screens animate while the game
    // is paused.
    virtual void OnUpdate(IGameScreen& gameScreen, float deltaTime) = 0;
    virtual void OnOpened(IGameScreen& gameScreen) = 0;
    virtual void OnClosed(IGameScreen& gameScreen) = 0;
    virtual void OnClosedImmediately(IGameScreen& gameScreen) = 0;
};

} // namespace rl
