// The raiser that designers wire to buttons, and the reactor that passes the level.

#include "engine/core/errors.h"
#include "game/frame/global_event.h"
#include "game/frame/global_event_listener_wired_callbacks.h"
#include "game/frame/global_event_raiser.h"
#include "game/frame/on_global_event_pass_level.h"
#include "game/frame/resolver.h"
#include "game/levels/prefs_level_progress.h"
#include "platform/key_value_store.h"
#include "tests/support/log_capture.h"
#include "tests/support/world_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class GlobalEventRaiserTest : public WorldTest {
protected:
    // Both events write to `raised`, so a test can compare which were raised and in what order.
    GlobalEventRaiserTest() {
        Watch(globalEvent);
        Watch(reloadEvent);
    }

    // Logs the asset's name on each raise.
    void Watch(GlobalEvent& watched) {
        // Each watcher lives on the heap because the handler stays bound to it; stored directly in
        // the vector, the first would move when the second is added.
        watchers.push_back(std::make_unique<Watcher>(Watcher{watched.Name(), &raised}));
        watched.AddListener(GlobalEventHandler::Bind<&Watcher::Seen>(*watchers.back()));
    }

    // A raiser whose object also carries the stored level progress, injected by a Resolver when
    // `withProvider`.
    GlobalEventRaiser& BuildRaiser(bool withProvider, bool withReload = true) {
        // With a provider, the Resolver and the level progress share the raiser's object, and the
        // Resolver injects the progress when the object wakes. Without one, the raiser keeps an
        // empty reference.
        GlobalEventRaiser* raiser = nullptr;
        Build("Button", [&](GameObject& button) {
            if (withProvider) {
                button.AddComponent<Resolver>();
                button.AddComponent<PrefsLevelProgress>();
            }
            raiser = &button.AddComponent<GlobalEventRaiser>();
            raiser->SetGlobalEvent(RefTo(globalEvent));
            if (withReload) raiser->SetReloadEvent(RefTo(reloadEvent));
        });
        return *raiser;
    }

    // `log` points at the fixture's `raised`, shared by all watchers.
    struct Watcher {
        std::string name;
        std::vector<std::string>* log;
        void Seen() { log->push_back(name); }
    };

    GlobalEvent& globalEvent = world.CreateAsset<GlobalEvent>("global");
    GlobalEvent& reloadEvent = world.CreateAsset<GlobalEvent>("reload");
    std::vector<std::unique_ptr<Watcher>> watchers;
    std::vector<std::string> raised;
    LogCapture log;
};

// Index 1 raises nothing while 0 and 2 raise both events, so the rule is not a simple threshold.
// The global event must come before the reload event.
TEST_F(GlobalEventRaiserTest, TheStoredLevelIndexDecidesWhetherBothEventsAreRaised) {
    struct Case {
        int storedIndex;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {0, {"global", "reload"}},
        {1, {}},
        {2, {"global", "reload"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedIndex);
        // Stored before the raiser is built, so the progress finds the value whether it reads it
        // on creation or when asked.
        store.SetInt(PrefsLevelProgress::kKey, c.storedIndex);
        GlobalEventRaiser& raiser = BuildRaiser(true);
        // The list survives from one case to the next, so the last case's names must go before
        // this raise.
        raised.clear();
        raiser.Raise();
        EXPECT_EQ(raised, c.expected);
    }
}

// The reload event is optional: leaving it out is no error, unlike a missing global event.
TEST_F(GlobalEventRaiserTest, WithoutAReloadEventOnlyTheGlobalEventIsRaised) {
    BuildRaiser(true, false).Raise();
    EXPECT_THAT(raised, ElementsAre("global"));
}

// The provider is looked at first. Without it Raise returns quietly, even when the global event is
// missing too, which would otherwise be an error.
TEST_F(GlobalEventRaiserTest, WithoutAProviderNothingIsRaisedNorChecked) {
    GlobalEventRaiser& raiser = BuildRaiser(false);
    raiser.Raise();
    raiser.SetGlobalEvent(nullptr);
    EXPECT_NO_THROW(raiser.Raise());
    EXPECT_THAT(raised, IsEmpty());
}

// The reload event is still set here, so an empty `raised` proves that the check comes before
// either raise.
TEST_F(GlobalEventRaiserTest, AMissingGlobalEventFailsNamingTheRaiser) {
    GlobalEventRaiser& raiser = BuildRaiser(true);
    raiser.SetGlobalEvent(nullptr);
    try {
        raiser.Raise();
        // Without this line the test would pass when nothing is thrown.
        ADD_FAILURE() << "expected an error";
    } catch (const InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "Button (GlobalEventRaiser) has no global event to raise; set _globalEvent.");
    }
    EXPECT_THAT(raised, IsEmpty());
}

// Follows the whole chain: raising `pressed` reaches the wired listener, which finds "Raise" by
// name on the raiser, which raises its two events. `pressed` itself is not watched and so is not
// in the list.
TEST_F(GlobalEventRaiserTest, DesignersCanWireRaiseByName) {
    GlobalEvent& pressed = world.CreateAsset<GlobalEvent>("pressed");
    GlobalEventRaiser& raiser = BuildRaiser(true);
    Build("Wiring", [&](GameObject& wiring) {
        auto& listener = wiring.AddComponent<GlobalEventListener_WiredCallbacks>();
        listener.SetGlobalEvent(RefTo(pressed));
        listener.Event.push_back({RefTo<Object>(raiser), "Raise"});
    });
    pressed.Raise();
    EXPECT_THAT(raised, ElementsAre("global", "reload"));
}

class PassLevelTest : public WorldTest {
protected:
    GlobalEvent& passed = world.CreateAsset<GlobalEvent>("passed");
};

// With nothing stored the index starts at 0, so two raises bring it to 2. A raise that counted
// twice would give 4. The third raise comes after the reactor is disabled and must leave the 2 as
// it is.
TEST_F(PassLevelTest, EachRaiseAdvancesTheStoredLevelIndexOnce) {
    PrefsLevelProgress* progress = nullptr;
    OnGlobalEvent_PassLevel* reactor = nullptr;
    Build("Level", [&](GameObject& level) {
        level.AddComponent<Resolver>();
        progress = &level.AddComponent<PrefsLevelProgress>();
        reactor = &level.AddComponent<OnGlobalEvent_PassLevel>();
        reactor->SetGlobalEvent(RefTo(passed));
    });
    passed.Raise();
    passed.Raise();
    EXPECT_EQ(progress->NextLevelIndex(), 2);

    reactor->SetEnabled(false);
    passed.Raise();
    EXPECT_EQ(progress->NextLevelIndex(), 2);
}

// No Resolver runs here, so the reactor is built without progress and fails only when the event
// makes it use that reference. The error passes through the event to the raiser and names the
// interface, not a class that implements it.
TEST_F(PassLevelTest, WithoutProgressTheRaiseFailsNamingTheMissingType) {
    Build("Level", [&](GameObject& level) {
        level.AddComponent<OnGlobalEvent_PassLevel>().SetGlobalEvent(RefTo(passed));
    });
    try {
        passed.Raise();
        ADD_FAILURE() << "expected an error";
    } catch (const MissingReferenceError& e) {
        EXPECT_THAT(e.what(), HasSubstr("ILevelProgress"));
    }
}

} // namespace
} // namespace rl::test
