// A screen tied to a state of the game-flow automaton, and the automaton's designer-wired states.

#include "engine/assets/content.h"
#include "game/screens/state_screen.h"
#include "tests/game/screens/screen_fixture.h"
#include "tests/support/content_world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace rl::test {
namespace {

// Wires a small flow in code: "play" leads from menu to level, "again" from level to itself, and
// "quit" back to menu. The automaton starts in menu, and a StateScreen ties the "level screen" to
// the level state. Tests run the automaton, fire triggers by name and look at the screen or its
// log.
class StateScreenTest : public ScreenTest {
protected:
    StateScreenTest() {
        GameObject& flow = TestScene().CreateGameObject("flow");
        menu = &flow.AddComponent<EasyState>();
        level = &flow.AddComponent<EasyState>();
        for (const char* name : {"play", "again", "quit"})
            triggers[name] = &world.CreateAsset<EasyTrigger>(name);
        const auto to = [&](const char* trigger, EasyState& state) {
            return EasyState::Transition{RefTo(*triggers[trigger]), RefTo<EasyStateBase>(state)};
        };
        // Set only after both states exist, because their transitions refer to each other.
        SetDesignerField(*menu, "_transitions", std::vector<EasyState::Transition>{to("play", *level)});
        SetDesignerField(*level, "_transitions",
                         std::vector<EasyState::Transition>{to("again", *level), to("quit", *menu)});
        fsa = &flow.AddComponent<EasyFsa>(
            [&](EasyFsa& f) { SetDesignerField(f, "_initialState", RefTo<EasyStateBase>(*menu)); });
        screen = &MakeScreen("level screen");
        // The automaton, screen and state are handed over in the setup callback, so they must all
        // have been made before this point.
        tie = &TestScene().CreateGameObject("tie").AddComponent<StateScreen>([&](StateScreen& s) {
            s.Construct(RefTo(*fsa));
            SetDesignerField(s, "_screen", RefTo(*screen));
            SetDesignerField(s, "_state", RefTo(*level));
        });
        // Drops what creating the screen logged, so that a test sees only its own calls.
        Take();
    }

    // Uses at(), which throws on a misspelt name; operator[] would insert a null pointer and
    // dereference it.
    void Fire(const char* trigger) { fsa->Trigger(*triggers.at(trigger)); }

    std::map<std::string, EasyTrigger*> triggers;
    EasyState* menu = nullptr;
    EasyState* level = nullptr;
    EasyFsa* fsa = nullptr;
    GameScreen* screen = nullptr;
    StateScreen* tie = nullptr;
};

// Running enters menu, which must leave the screen alone. "again" leaves and re-enters level, yet
// the screen must get neither a close nor an open. On "quit" the listener is told before the
// Closed event is raised.
TEST_F(StateScreenTest, EnteringTheStateOpensTheScreenAndLeavingItClosesIt) {
    fsa->Run();
    EXPECT_FALSE(screen->IsOpened()) << "another state entered";
    Fire("play");
    EXPECT_TRUE(screen->IsOpened());
    Take();
    Fire("again");
    EXPECT_THAT(Take(), ::testing::IsEmpty()) << "a self-transition changes nothing";
    Fire("quit");
    EXPECT_FALSE(screen->IsOpened());
    EXPECT_THAT(Take(), ::testing::ElementsAre("level screen closed", "level screen: Closed"));
}

// Level is entered while the tie is disabled, so the screen stays closed.
TEST_F(StateScreenTest, ADisabledTieFollowsNothing) {
    fsa->Run();
    tie->SetEnabled(false);
    Fire("play");
    EXPECT_FALSE(screen->IsOpened());
    tie->SetEnabled(true);
    // Goes back to menu first, so that "play" is a fresh entry into level with the tie enabled.
    Fire("quit");
    Fire("play");
    EXPECT_TRUE(screen->IsOpened());
}

// Leaves out the state, the screen or both, and expects the whole template to be refused with one
// error for each missing field.
TEST(StateScreenContent, AStateScreenWithoutItsStateOrScreenIsRefusedAtLoad) {
    struct Case {
        const char* fields;
        std::vector<std::string> pointers;
    };
    const std::string at = "/template/components/1/fields";
    // The StateScreen is component 1, after the EasyState. The lists are compared in order, so
    // with both fields missing the screen's error must come first.
    const Case cases[] = {
        {R"("_screen": {"ref": "screen"})", {at + "/_state"}},
        {R"("_state": {"ref": "state"})", {at + "/_screen"}},
        {"", {at + "/_screen", at + "/_state"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        ContentWorld content;
        // The state and the screen exist in the template in all cases; only the references to them
        // vary, so nothing else can cause an error.
        content.content.Write("templates/flow.json",
                              std::string(R"({"template": {"name": "Flow", "components": [)"
                                          R"({"type": "EasyState", "id": "state"},)"
                                          R"({"type": "StateScreen", "fields": {)") +
                                  c.fields +
                                  R"(}}], "children": [{"name": "Screen", "components": [)"
                                  R"({"type": "GameScreen", "id": "screen"}]}]}})");
        std::vector<ContentError> errors;
        EXPECT_EQ(content.world.GetContent().LoadTemplate("templates/flow.json", errors), nullptr);
        std::vector<std::string> pointers;
        for (const ContentError& error : errors) {
            EXPECT_EQ(error.file, "templates/flow.json");
            pointers.push_back(error.jsonPath);
        }
        EXPECT_EQ(pointers, c.pointers);
    }
}

} // namespace
} // namespace rl::test
