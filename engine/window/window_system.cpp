#include "engine/window/window_system.h"

#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/scene/world.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace rl {

struct WindowSystem::Sdl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::function<void(const void*)> listener;

    ~Sdl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
    }
};

namespace {

// An X server that goes away (stopped, or crashed) takes the window and its context with it, and
// every later call on the display fails. Xlib's own answer is a terse line and exit; ours says what
// it means, in the log the player sends, and ends the run with the status of a failure. Nothing can
// be drawn or cleaned up on a display that is gone, so nothing else runs.
int DisplayGone(Display* /*display*/) {
    log::Error(
        nullptr,
        "The display has gone, and the game's window and its OpenGL context with it; Ridgeline stops.");
    std::_Exit(1);
}

// SDL's video, started with the first window and never stopped: its connection to the display
// serves every window the program opens (tests open hundreds), instead of one made and dropped
// with each, which a busy X server now and then refuses; it goes with the process. Stopping it
// would also unload the OpenGL driver, after which a leak report could not name the driver's own
// allocations (tests/support/lsan.supp).
struct SdlVideo {
    bool started = false;
    std::string error;

    // A busy X server now and then turns a connection away; a display that is there answers the
    // next try.
    SdlVideo() {
        for (int attempt = 1; attempt <= kAttempts; ++attempt) {
            started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
            if (!started) error = SDL_GetError();
            if (!started || ShowsSomething() || SDL_getenv("SDL_VIDEODRIVER") || !SDL_getenv("DISPLAY"))
                break;
            if (attempt < kAttempts) {
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
                started = false;
                log::Warning(nullptr, "The display {} did not answer; trying again.", SDL_getenv("DISPLAY"));
                SDL_Delay(250);
            }
        }
        if (started && Driver() == "x11") XSetIOErrorHandler(&DisplayGone);
    }

    static std::string_view Driver() {
        const char* driver = SDL_GetCurrentVideoDriver();
        return driver ? driver : "";
    }
    // Without a display SDL falls back on drivers that show nothing.
    static bool ShowsSomething() {
        const std::string_view driver = Driver();
        return driver != "offscreen" && driver != "dummy" && driver != "evdev";
    }

    static constexpr int kAttempts = 5;

    static SdlVideo& Get() {
        static SdlVideo& video = *new SdlVideo;
        return video;
    }
};

WindowSize DrawableOf(SDL_Window* window) {
    WindowSize size;
    SDL_GL_GetDrawableSize(window, &size.width, &size.height);
    return size;
}

} // namespace

std::unique_ptr<WindowSystem> WindowSystem::Open(const WindowOptions& options, std::string& error) {
    if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
        error = "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
    if (const SdlVideo& video = SdlVideo::Get(); !video.started) {
        error = "no display to open a window on (" + video.error + ")";
        return nullptr;
    }
    auto sdl = std::make_unique<Sdl>();
    // A driver that shows nothing is only for a caller who asks for it by name
    // (SDL_VIDEODRIVER=offscreen draws without a display, for tools).
    if (!SdlVideo::ShowsSomething() && !SDL_getenv("SDL_VIDEODRIVER")) {
        const char* display = SDL_getenv("DISPLAY");
        error = display
                    ? "no display to open a window on (DISPLAY=" + std::string(display) + " does not answer)"
                    : "no display to open a window on (SDL found only its \"" +
                          std::string(SdlVideo::Driver()) + "\" driver, which shows nothing)";
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        options.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    sdl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options.size.width, options.size.height, flags);
    if (!sdl->window) {
        error = std::string("the window could not be opened (") + SDL_GetError() + ")";
        return nullptr;
    }
    sdl->context = SDL_GL_CreateContext(sdl->window);
    if (!sdl->context) {
        error = std::string("the display has no ") + (options.gles ? "OpenGL ES 3.0" : "OpenGL 3.3") +
                " context to draw with (" + SDL_GetError() + ")";
        return nullptr;
    }
    // Adaptive vsync where the driver has it: a late frame is shown at once rather than a whole
    // refresh later.
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    auto system = std::unique_ptr<WindowSystem>(new WindowSystem(std::move(sdl), options.gles));
    system->_fullscreen = options.fullscreen;
    return system;
}

WindowSystem::WindowSystem(std::unique_ptr<Sdl> sdl, bool gles)
    : _sdl(std::move(sdl))
    , _gles(gles) {
    SDL_GetWindowSize(_sdl->window, &_size.width, &_size.height);
    _focused = (SDL_GetWindowFlags(_sdl->window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

WindowSystem::~WindowSystem() = default;

void WindowSystem::OnFrameStart(World& world) {
    _events = {};
    ReadEvents(world);
    if (!_contextLost && !EnsureContext()) {
        _contextLost = true;
        log::Error(nullptr, "The window's OpenGL context is lost ({}); Ridgeline cannot draw and stops.",
                   SDL_GetError());
        world.Quit(1);
    }
}

void WindowSystem::ReadEvents(World& world) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (_input) _input->HandleSdlEvent(event, _size);
        if (_sdl->listener) _sdl->listener(&event);
        switch (event.type) {
        case SDL_QUIT:
            // The window's close button, or the system asking the program to end (SIGINT, SIGTERM).
            log::Info(nullptr, "The window was closed or the program asked to end: the run ends.");
            _events.closeRequested = true;
            world.Quit();
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
                if (!_focused) break;
                _focused = false;
                _events.focusLost = true;
                world.SetPaused(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                if (_focused) break;
                _focused = true;
                _events.focusGained = true;
                world.SetPaused(false);
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                SDL_GetWindowSize(_sdl->window, &_size.width, &_size.height);
                _events.resized = true;
                break;
            default:
                break;
            }
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.scancode == SDL_SCANCODE_F11 && !event.key.repeat)
                SetFullscreen(!_fullscreen);
            break;
        default:
            break;
        }
    }
}

void WindowSystem::SetFullscreen(bool fullscreen) {
    if (SDL_SetWindowFullscreen(_sdl->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log::Warning(nullptr, "The window cannot go {}: {}", fullscreen ? "fullscreen" : "back to a window",
                     SDL_GetError());
        return;
    }
    _fullscreen = fullscreen;
}

WindowSize WindowSystem::DrawableSize() const {
    return DrawableOf(_sdl->window);
}

bool WindowSystem::EnsureContext() {
    if (SDL_GL_GetCurrentContext() == _sdl->context) return true;
    return SDL_GL_MakeCurrent(_sdl->window, _sdl->context) == 0;
}

void WindowSystem::Present() {
    SDL_GL_SwapWindow(_sdl->window);
}

void WindowSystem::SetRawEventListener(std::function<void(const void* sdlEvent)> listener) {
    _sdl->listener = std::move(listener);
}

void* WindowSystem::NativeWindow() const {
    return _sdl->window;
}

void* WindowSystem::NativeContext() const {
    return _sdl->context;
}

} // namespace rl
