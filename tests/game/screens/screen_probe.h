#pragma once
// A screen listener that writes each call it gets to a log, for the screens' tests: "<name> opened",
// "<name> closed", "<name> closed immediately"; frames are counted, not logged. It can be awaited
// and can act when called (to open or close its screen from inside a call).

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/screens/i_game_screen.h"

#include <functional>
#include <string>
#include <vector>

namespace rl::test {

class ScreenProbe final : public Component, public IScreenListener {
public:
    std::string name;
    std::vector<std::string>* log = nullptr;
    bool awaited = false;
    int updates = 0;
    float updatedTime = 0.0f;
    // Called with each logged word ("opened", ...) after it is logged.
    std::function<void(IGameScreen&, const std::string&)> onCall;

    bool ShouldBeAwaited() const override { return awaited; }
    void OnUpdate(IGameScreen&, float deltaTime) override {
        ++updates;
        updatedTime += deltaTime;
    }
    void OnOpened(IGameScreen& screen) override { Note(screen, "opened"); }
    void OnClosed(IGameScreen& screen) override { Note(screen, "closed"); }
    void OnClosedImmediately(IGameScreen& screen) override { Note(screen, "closed immediately"); }

    static void Reflect(TypeBuilder<ScreenProbe>& t) { t.Base<Component>().Implements<IScreenListener>(); }
    static void Define() {
        static const bool once = (DefineType<ScreenProbe>("ScreenProbe"), true);
        (void)once;
    }

private:
    void Note(IGameScreen& screen, const std::string& word) {
        if (log) log->push_back(name + " " + word);
        if (onCall) onCall(screen, word);
    }
};

} // namespace rl::test
