#pragma once
// The desktop window on SDL2, with its OpenGL context, as an engine system: it reads the window's
// events at the start of each frame (platform/window.h), hands every one of them to the input
// system (HandEventsTo: the keyboard, the mouse, touches and gamepads are the input system's,
// engine/input/input_system.h) and shows each frame the renderer has drawn (Present). SDL stays
// behind this header.
//
// Events: a window that loses focus pauses the world (World::SetPaused(true)) and one that gets it
// back resumes it; closing the window quits (World::Quit); F11 toggles fullscreen.
//
// The context is OpenGL 3.3 core, or OpenGL ES 3.0 when asked (what a phone or a browser has):
// the renderer keeps to what both have. A context that cannot be made current again ends the run
// with exit code 1 and says why; an X server that goes away, taking the window with it, ends the
// program at once with exit code 1 and one line in the log.

#include "engine/scene/engine_system.h"
#include "platform/window.h"

#include <functional>
#include <memory>
#include <string>

namespace rl {

class InputSystem;

struct WindowOptions {
    std::string title = "Ridgeline";
    WindowSize size{1280, 720};
    bool fullscreen = false;
    bool gles = false; // OpenGL ES 3.0 instead of OpenGL 3.3 core
    bool vsync = true; // wait for the display's refresh to show a frame
};

class WindowSystem final : public IEngineSystem, public IWindow {
public:
    // Opens the window and makes its context current; null, with `error` saying why, when there is
    // no display or it has no such context.
    static std::unique_ptr<WindowSystem> Open(const WindowOptions& options, std::string& error);
    ~WindowSystem() override;
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    std::string Name() const override { return "Window"; }
    void OnFrameStart(World& world) override;

    WindowSize Size() const override { return _size; }
    bool HasFocus() const override { return _focused; }
    bool IsFullscreen() const override { return _fullscreen; }
    void SetFullscreen(bool fullscreen) override;
    const WindowEvents& Events() const override { return _events; }

    // From the next frame on every SDL event goes to `input` too (null: to none); it must outlive
    // the window's frames, as a system registered after the window does.
    void HandEventsTo(InputSystem* input) { _input = input; }

    // The framebuffer's pixels, more than Size() on a high-density display.
    WindowSize DrawableSize() const;
    bool IsGles() const { return _gles; }
    // Makes the context current again if something else took its place; false when it cannot be:
    // then the context is lost for good.
    bool EnsureContext();
    // Shows the frame drawn since the last one.
    void Present();
    // Hears each event as it is read, before the window acts on it, as a `const SDL_Event*` (SDL
    // stays behind this header): for a debug UI that takes the mouse and keys. One listener; an
    // empty one for none.
    void SetRawEventListener(std::function<void(const void* sdlEvent)> listener);
    // The SDL_Window* and SDL_GLContext, for a library that draws in the window itself.
    void* NativeWindow() const;
    void* NativeContext() const;

private:
    struct Sdl;
    explicit WindowSystem(std::unique_ptr<Sdl> sdl, bool gles);
    void ReadEvents(World& world);

    std::unique_ptr<Sdl> _sdl;
    bool _gles = false;
    WindowSize _size;
    bool _focused = true;
    bool _fullscreen = false;
    bool _contextLost = false;
    WindowEvents _events;
    InputSystem* _input = nullptr;
};

} // namespace rl
