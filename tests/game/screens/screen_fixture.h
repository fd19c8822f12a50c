#pragma once
// Screens built in code for the screens' tests: a headless world, screens with probes, and a log
// of what their listeners and events saw, in order.

#include "game/screens/game_screen.h"
#include "tests/game/frame/entities/designer_field.h"
#include "tests/game/screens/screen_probe.h"
#include "tests/support/world_fixture.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace rl::test {

struct ScreenOptions {
    bool closeOnStart = true;
    bool cascaded = true;
    bool active = true;
    bool probe = true; // a probe named as the screen on its object
};

class ScreenTest : public WorldTest {
protected:
    ScreenTest() { ScreenProbe::Define(); }

    // A screen object named `name`, made in one creation batch with what `contents` adds below it
    // (a screen's listeners are found as it is created).
    GameScreen& MakeScreen(const std::string& name, GameObject* parent = nullptr, ScreenOptions options = {},
                           const std::function<void(GameObject&)>& contents = {}) {
        GameScreen* screen = nullptr;
        Build(
            name,
            [&](GameObject& object) {
                object.SetActive(options.active);
                screen = &object.AddComponent<GameScreen>([&](GameScreen& s) {
                    SetDesignerField(s, "_closeOnStart", options.closeOnStart);
                    SetDesignerField(s, "_cascaded", options.cascaded);
                    SetDesignerField(s, "_blockRaycastsWhenClosed", false);
                });
                if (options.probe) AddProbe(object, name);
                if (contents) contents(object);
            },
            parent);
        Watch(*screen, name);
        return *screen;
    }

    ScreenProbe& AddProbe(GameObject& object, const std::string& name) {
        return object.AddComponent<ScreenProbe>([&](ScreenProbe& probe) {
            probe.name = name;
            probe.log = &log;
        });
    }

    // Logs the screen's events as "<name>: Opened" and so on.
    void Watch(GameScreen& screen, const std::string& name) {
        auto note = [this, name](const char* event) {
            return IGameScreen::Event::Handler{
                nullptr, nullptr, [this, name, event](IGameScreen&) { log.push_back(name + ": " + event); }};
        };
        screen.Opened().Add(note("Opened"));
        screen.Closed().Add(note("Closed"));
        screen.ClosedImmediately().Add(note("ClosedImmediately"));
    }

    // The log since the last call.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    // Frames of real time; the game's own time may be frozen.
    void Frames(int count, double seconds = 0.05) {
        for (int i = 0; i < count; ++i)
            world.Step(seconds);
    }

    std::vector<std::string> log;
};

} // namespace rl::test
