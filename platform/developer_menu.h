#pragma once
// The developer menu of a debug build: a window of named panels that game code adds, each drawn by
// a callback of its own while the menu is open (F4). The callbacks draw with Dear ImGui, which only
// the game's .cpp files of debug builds include; this header keeps it out of every other. In a
// release build, or a world without a window, there is no menu: World::FindSystem<IDeveloperMenu>()
// is null, and code that adds panels adds none.
//
//     if (auto* menu = world.FindSystem<IDeveloperMenu>())
//         _panel = menu->AddPanel("Vehicle", [this] { ImGui::SliderFloat("Speed", &_speed, 0, 40); });
//     ... and in OnDestroy: if (auto* menu = ...) menu->RemovePanel(_panel);

#include <functional>
#include <string>

namespace rl {

class IDeveloperMenu {
public:
    virtual ~IDeveloperMenu() = default;

    // A panel drawn under its name (a collapsible header), after the ones added before it; answers
    // what RemovePanel takes. `draw` runs on the main thread in the UI pass, inside the menu's window.
    virtual int AddPanel(std::string name, std::function<void()> draw) = 0;
    // Removing one that is not there (removed already) is harmless.
    virtual void RemovePanel(int panel) = 0;
    virtual bool MenuOpen() const = 0;
    virtual void SetMenuOpen(bool open) = 0;
};

} // namespace rl
