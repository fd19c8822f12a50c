#pragma once
// The debug build's UI over the game, on Dear ImGui (which no header includes): the FPS overlay
// (frames per second, frame time, the 3D pass's draw calls), toggled with F3, and the developer
// menu (platform/developer_menu.h), toggled with F4. It draws in the UI pass, over the 3D pass, in
// the window's OpenGL 3.3 context; it takes the window's events as they are read, so the mouse
// works in its windows. docs/debug-ui.md.

#include "engine/scene/engine_system.h"
#include "platform/developer_menu.h"

#include <memory>
#include <string>

namespace rl {

class WindowSystem;

class DebugUi final : public IEngineSystem, public IDeveloperMenu {
public:
    // Null, with `error` saying why, in a window it cannot draw in (OpenGL ES: the ImGui backend
    // Debian builds is for desktop OpenGL). The window must outlive it (registered before it).
    static std::unique_ptr<DebugUi> Create(WindowSystem& window, std::string& error);
    ~DebugUi() override;
    DebugUi(const DebugUi&) = delete;
    DebugUi& operator=(const DebugUi&) = delete;

    std::string Name() const override { return "Debug UI"; }
    void OnRenderUi(World& world) override;

    bool OverlayShown() const { return _overlay; }
    void SetOverlayShown(bool shown) { _overlay = shown; }

    int AddPanel(std::string name, std::function<void()> draw) override;
    void RemovePanel(int panel) override;
    bool MenuOpen() const override { return _menu; }
    void SetMenuOpen(bool open) override { _menu = open; }

private:
    struct State;
    DebugUi(WindowSystem& window, std::unique_ptr<State> state);

    WindowSystem& _window;
    std::unique_ptr<State> _state;
    bool _overlay = false;
    bool _menu = false;
};

} // namespace rl
