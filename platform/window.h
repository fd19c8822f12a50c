#pragma once
// The game's window as the game sees it: its size, its focus, fullscreen, and what happened to it
// since the previous frame. The window system reads its events at the start of each frame
// (OnFrameStart, docs/frame-order.md), so every callback of a frame sees the same events: the UI
// lays itself out again on `resized`; `focusLost` and `focusGained` come with the world's pause
// (World::SetPaused) that the window system calls on them.

namespace rl {

// Pixels, as pointers are given (platform/input.h); a high-density display may draw more.
struct WindowSize {
    int width = 0;
    int height = 0;

    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// Since the previous frame's start.
struct WindowEvents {
    bool focusLost = false;
    bool focusGained = false;
    bool resized = false;
    // The player closed the window; the run ends at the end of this frame (World::Quit).
    bool closeRequested = false;
};

class IWindow {
public:
    virtual ~IWindow() = default;

    virtual WindowSize Size() const = 0;
    virtual bool HasFocus() const = 0;
    virtual bool IsFullscreen() const = 0;
    // Fills the screen it is on (at the desktop's resolution) or goes back to its window; F11
    // toggles it. Takes effect at once; the resize comes as an event.
    virtual void SetFullscreen(bool fullscreen) = 0;
    virtual const WindowEvents& Events() const = 0;
};

} // namespace rl
