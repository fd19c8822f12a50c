// Listener components: subscription follows enabling, hooks come in order, scenes leave nothing
// behind on the event asset, and designer-wired callbacks call what they name.

#include "engine/assets/content.h"
#include "engine/assets/template.h"
#include "game/frame/global_event.h"
#include "game/frame/global_event_listener.h"
#include "game/frame/global_event_listener_wired_callbacks.h"
#include "tests/game/frame/frame_test_types.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_content.h"
#include "tests/support/world_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace rl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Prefixes the entry with the object's name, so that one log can tell several listeners apart: a
// HookLog on object "L" writes "L.OnEvent".
void Log(const Component& component, const std::string& what) {
    CallLog().push_back(component.GetGameObject().Name() + "." + what);
}

// Logs every hook; OnEnabled and OnDisabled also log how many listeners the event has then.
class HookLog final : public GlobalEventListener {
public:
    void OnEvent() override { Log(*this, "OnEvent"); }

protected:
    void OnAwaken() override {
        GlobalEventListener::OnAwaken();
        Log(*this, "OnAwaken");
    }
    // The count is read inside the hook, so the number shows whether the subscription already
    // stood: a sole listener must log "OnEnabled 1", not 0. GetGlobalEvent() is used unchecked
    // because a listener without an event does not get as far as this hook.
    void OnEnabled() override {
        GlobalEventListener::OnEnabled();
        Log(*this, "OnEnabled " + std::to_string(GetGlobalEvent()->ListenerCount()));
    }
    // The counterpart of OnEnabled: a sole listener must log 0 here, and one of two must log 1,
    // because the subscription is gone before the hook runs.
    void OnDisabled() override {
        GlobalEventListener::OnDisabled();
        Log(*this, "OnDisabled " + std::to_string(GetGlobalEvent()->ListenerCount()));
    }
};

// Disables another listener when the event reaches it.
class Disabler final : public GlobalEventListener {
public:
    // Must be set before the event is raised, since OnEvent uses it without a check.
    Ref<Component> victim;
    void OnEvent() override {
        Log(*this, "OnEvent");
        victim->SetEnabled(false);
    }
};

class ObjectReader final : public GlobalEventListenerOfObject {
public:
    // A null argument is legal and is logged as "OnEvent null", so tests can tell it from a call
    // that did not happen.
    void OnEvent(Ref<Object> object) override {
        Log(*this, "OnEvent " + (object ? object->DisplayName() : "null"));
    }
};

// TurnOn is registered on this base alone, so wiring it to a Lamp works only if the lookup by name
// also searches base types.
class LampBase : public Component {
public:
    void TurnOn() { Log(*this, "TurnOn"); }
};

class Lamp final : public LampBase {
public:
    void Blink() { Log(*this, "Blink"); }
};

// The registered names, prefix included, appear in the error messages the tests compare, so
// renaming one here means changing those texts too. The static makes repeated calls from each
// fixture harmless.
void DefineTypes() {
    static const bool once = [] {
        DefineType<HookLog>("EventTest.HookLog").Base<GlobalEventListener>();
        DefineType<Disabler>("EventTest.Disabler").Base<GlobalEventListener>();
        DefineType<ObjectReader>("EventTest.ObjectReader").Base<GlobalEventListenerOfObject>();
        DefineType<LampBase>("EventTest.LampBase").Base<Component>().Method("TurnOn", &LampBase::TurnOn);
        DefineType<Lamp>("EventTest.Lamp").Base<LampBase>().Method("Blink", &Lamp::Blink);
        return true;
    }();
    (void)once;
}

class GlobalEventListenerTest : public WorldTest {
protected:
    // The types have to be registered before a test adds such components, and the call log
    // outlives each test, so entries left by an earlier one are dropped here.
    GlobalEventListenerTest() {
        DefineTypes();
        CallLog().clear();
    }

    // The event is set inside the build callback so that the listener has it by the time it is
    // enabled. A null `listened` leaves it unset, which is how a test gets a listener that fails
    // on enabling.
    template <class T>
    T& AddListener(const std::string& name, GlobalEvent* listened) {
        T* listener = nullptr;
        Build(name, [&](GameObject& object) {
            listener = &object.AddComponent<T>();
            if (listened) listener->SetGlobalEvent(RefTo(*listened));
        });
        return *listener;
    }

    GlobalEvent& event = world.CreateAsset<GlobalEvent>("events/test");
    LogCapture log;
};

// One listener is built and then disabled. The counts 1 and 0 prove the order: a subscription made
// after the hook would log "OnEnabled 0", and a late removal "OnDisabled 1".
TEST_F(GlobalEventListenerTest, EnablingSubscribesBeforeOnEnabledAndDisablingUnsubscribesBeforeOnDisabled) {
    HookLog& listener = AddListener<HookLog>("L", &event);
    listener.SetEnabled(false);
    EXPECT_THAT(CallLog(), ElementsAre("L.OnAwaken", "L.OnEnabled 1", "L.OnDisabled 0"));
}

// A subscription left over from before the disabling would show as two OnEvent entries, so the
// single entry proves that off and on again does not add a duplicate.
TEST_F(GlobalEventListenerTest, AListenerReEnabledBetweenRaisesGetsTheSecondOnce) {
    HookLog& listener = AddListener<HookLog>("L", &event);
    event.Raise();
    listener.SetEnabled(false);
    listener.SetEnabled(true);
    CallLog().clear();
    event.Raise();
    EXPECT_THAT(CallLog(), ElementsAre("L.OnEvent"));
}

// D is added first and so runs first. It disables V in the middle of the raise, which drops the
// count from 2 to 1, yet V still gets that raise. In the second raise V is absent, and disabling
// it again logs nothing.
TEST_F(GlobalEventListenerTest, ADisabledListenerStillGetsTheRaiseInProgressButNotTheNext) {
    Disabler& disabler = AddListener<Disabler>("D", &event);
    HookLog& victim = AddListener<HookLog>("V", &event);
    disabler.victim = RefTo<Component>(victim);
    CallLog().clear();

    event.Raise();
    EXPECT_THAT(CallLog(), ElementsAre("D.OnEvent", "V.OnDisabled 1", "V.OnEvent"));
    CallLog().clear();
    event.Raise();
    EXPECT_THAT(CallLog(), ElementsAre("D.OnEvent"));
}

// The two listeners go silent in different ways, A by its own enabled flag and B because its
// object is deactivated. Both ways must unsubscribe.
TEST_F(GlobalEventListenerTest, RaisingWithEveryListenerDisabledCallsNobody) {
    HookLog& first = AddListener<HookLog>("A", &event);
    GameObject& second = AddListener<HookLog>("B", &event).GetGameObject();
    first.SetEnabled(false);
    second.SetActive(false);
    CallLog().clear();
    event.Raise();
    EXPECT_THAT(CallLog(), IsEmpty());
    EXPECT_EQ(event.ListenerCount(), 0u);
}

// The level is loaded twice, and each load creates two listeners on an asset that outlives the
// scenes. The count must be 2 and not 4, since the second load has to take the first pair off the
// event. Moving to "test" then takes off the second pair and leaves 0.
TEST_F(GlobalEventListenerTest, SceneLoadsLeaveNoStaleListenersOnTheEventAsset) {
    world.RegisterScene("level", [this](Scene& scene) {
        for (const char* name : {"A", "B"})
            scene.CreateGameObject(name).AddComponent<HookLog>().SetGlobalEvent(RefTo(event));
    });
    world.LoadScene("level");
    world.LoadScene("level");
    EXPECT_EQ(event.ListenerCount(), 2u);
    CallLog().clear();
    event.Raise();
    EXPECT_THAT(CallLog(), ElementsAre("A.OnEvent", "B.OnEvent"));

    world.LoadScene("test");
    EXPECT_EQ(event.ListenerCount(), 0u);
    CallLog().clear();
    event.Raise();
    EXPECT_THAT(CallLog(), IsEmpty());
}

// The failure on enabling is caught and logged, not thrown at the caller, so the test looks for it
// in the captured log. OnAwaken has already run by then, which is why it is the one entry in the
// call log.
TEST_F(GlobalEventListenerTest, AListenerWithoutAnEventFailsWhenEnabledNamingItself) {
    HookLog& lonely = AddListener<HookLog>("Lonely", nullptr);
    EXPECT_TRUE(
        log.Contains("[Lonely (EventTest.HookLog)] OnEnable threw: Lonely (EventTest.HookLog) has no global "
                     "event to listen to; set _globalEvent."));
    // Nothing was subscribed, so disabling has nothing to take back and no hook to run.
    lonely.SetEnabled(false);
    EXPECT_THAT(CallLog(), ElementsAre("Lonely.OnAwaken"));

    // The failed component is not spoilt: once it has an event, enabling it again subscribes it.
    lonely.SetGlobalEvent(RefTo(event));
    lonely.SetEnabled(true);
    EXPECT_EQ(event.ListenerCount(), 1u);
}

// The listener subscribes to `event`, and its field is then pointed at `other`. Unsubscribing
// through the current field would miss `event` and leave its count at 1.
TEST_F(GlobalEventListenerTest, DisablingUnsubscribesFromTheEventItSubscribedTo) {
    GlobalEvent& other = world.CreateAsset<GlobalEvent>("events/other");
    HookLog& listener = AddListener<HookLog>("L", &event);
    listener.SetGlobalEvent(RefTo(other));
    listener.SetEnabled(false);
    EXPECT_EQ(event.ListenerCount(), 0u);
    EXPECT_EQ(other.ListenerCount(), 0u);
}

class WiredCallbacksTest : public GlobalEventListenerTest {
protected:
    using Entries = std::initializer_list<std::pair<int, const char*>>;

    // Lamps "Left" and "Right" under "Wiring", whose listener gets the entries (lamp index, -1 for
    // no target; operation), all made as one batch, as a loaded scene would be.
    template <class TListener, class TEvent>
    TListener& BuildWiring(Entries entries, TEvent& listened) {
        // Filled inside the callback and valid once Build returns. The listener gets its event and
        // entries there too, so they are in place when it checks its list on creation.
        TListener* listener = nullptr;
        Build("Wiring", [&](GameObject& wiring) {
            Scene& scene = wiring.GetScene();
            for (int i = 0; i < 2; ++i)
                lamps[i] = &scene.CreateGameObject(i == 0 ? "Left" : "Right", &wiring).AddComponent<Lamp>();
            listener = &wiring.AddComponent<TListener>();
            listener->SetGlobalEvent(RefTo(listened));
            // A negative lamp number makes an entry with a null target; otherwise it indexes
            // `lamps`, so 0 and 1 are the valid choices.
            for (auto [lamp, operation] : entries)
                listener->Event.push_back(
                    {lamp < 0 ? Ref<Object>() : RefTo<Object>(*lamps[lamp]), operation});
        });
        // Drops what creation logged, so a test sees just the calls its own raises cause.
        CallLog().clear();
        return *listener;
    }

    // Null until BuildWiring has run.
    Lamp* lamps[2] = {};
};

// Three entries and two raises give six calls, in list order each time. TurnOn is found on a Lamp
// although LampBase registers it.
TEST_F(WiredCallbacksTest, EachRaiseCallsTheNamedOperationsInOrderIncludingInheritedOnes) {
    BuildWiring<GlobalEventListener_WiredCallbacks>({{0, "Blink"}, {1, "TurnOn"}, {0, "TurnOn"}}, event);
    event.Raise();
    event.Raise();
    EXPECT_THAT(CallLog(), ElementsAre("Left.Blink", "Right.TurnOn", "Left.TurnOn", "Left.Blink",
                                       "Right.TurnOn", "Left.TurnOn"));
}

// The first two entries are bad in different ways, one without a target and one with an unknown
// operation. Messages number entries by list position from 0, and the valid third entry must still
// run.
TEST_F(WiredCallbacksTest, EntriesThatCannotBeCalledAreReportedOnCreationAndSkipped) {
    BuildWiring<GlobalEventListener_WiredCallbacks>({{-1, "Blink"}, {1, "Explode"}, {0, "Blink"}}, event);
    EXPECT_TRUE(log.Contains(
        "[Wiring (GlobalEventListener_WiredCallbacks)] Event[0] has no target; set its Target."));
    EXPECT_TRUE(log.Contains("[Wiring (GlobalEventListener_WiredCallbacks)] Event[1]: Right (EventTest.Lamp) "
                             "has no operation named 'Explode'."));
    event.Raise();
    EXPECT_THAT(CallLog(), ElementsAre("Left.Blink"));
}

TEST_F(WiredCallbacksTest, AnEmptyListDoesNothing) {
    BuildWiring<GlobalEventListener_WiredCallbacks>({}, event);
    // Compares line counts instead of expecting an empty log, because building the world may
    // already have written lines.
    const std::size_t linesBefore = log.Lines().size();
    event.Raise();
    EXPECT_THAT(CallLog(), IsEmpty());
    EXPECT_EQ(log.Lines().size(), linesBefore);
}

// Both entries pass the check on creation, so the loss of the left lamp can show up only at the
// raise. The right lamp's entry must still run after the error.
TEST_F(WiredCallbacksTest, ATargetDestroyedAfterCreationIsSkippedWithAnError) {
    BuildWiring<GlobalEventListener_WiredCallbacks>({{0, "Blink"}, {1, "Blink"}}, event);
    world.Destroy(lamps[0]->GetGameObject());
    // One step lets the destruction take effect before the event is raised.
    world.Step(0.0);
    event.Raise();
    EXPECT_TRUE(log.Contains("Event[0]: its target was destroyed; the callback is skipped."));
    EXPECT_THAT(CallLog(), ElementsAre("Right.Blink"));
}

// The wiring is built first, so its entry runs before the reader in each raise. The argument goes
// to the reader alone: the wired Blink stays on the right lamp although the left one is passed,
// and it also runs when the argument is null.
TEST_F(WiredCallbacksTest, TheObjectFormGivesItsArgumentToCodeListenersAndCallsItsWiredOperations) {
    auto& carrier = world.CreateAsset<GlobalEventOfObject>("events/with object");
    BuildWiring<GlobalEventListenerOfObject_WiredCallbacks>({{1, "Blink"}}, carrier);
    Build("Reader",
          [&](GameObject& reader) { reader.AddComponent<ObjectReader>().SetGlobalEvent(RefTo(carrier)); });
    CallLog().clear();

    carrier.Raise(RefTo<Object>(*lamps[0]));
    carrier.Raise(nullptr);
    EXPECT_THAT(CallLog(), ElementsAre("Right.Blink", "Reader.OnEvent Left (EventTest.Lamp)", "Right.Blink",
                                       "Reader.OnEvent null"));
}

// Runs without the fixture because the world needs its own content folder, so type registration
// and clearing the log are done by hand.
TEST(WiredCallbacksFromDataTest, ADesignerWiredListCallsItsOperationsInOrder) {
    DefineTypes();
    CallLog().clear();
    TempContent content;
    content.Write("assets/victory.json", R"({"asset": "GlobalEvent"})");
    // "ref": "lamp" matches the component with "id": "lamp" on the child, which comes later in the
    // template, so references must resolve whatever the order.
    content.Write("templates/lamps.json", R"({"template": {
        "name": "Lamps",
        "components": [{"type": "GlobalEventListener_WiredCallbacks", "fields": {
            "_globalEvent": {"asset": "assets/victory.json"},
            "Event": [{"Target": {"ref": "lamp"}, "Operation": "Blink"},
                      {"Target": {"ref": "lamp"}, "Operation": "TurnOn"}]}}],
        "children": [{"name": "Lamp", "components": [{"type": "EventTest.Lamp", "id": "lamp"}]}]}})");
    MemoryKeyValueStore store;
    World world({&store, nullptr, content.Root()});
    world.RegisterScene("test", [](Scene&) {});
    // Instantiate below needs an active scene, so an empty one is loaded first.
    world.LoadScene("test");
    std::vector<ContentError> errors;
    Template* lamps = world.GetContent().LoadTemplate("templates/lamps.json", errors);
    // The first load error is added to the failure text; the check for an empty list is needed
    // because front() on an empty vector is undefined.
    ASSERT_TRUE(lamps) << (errors.empty() ? "" : errors.front().ToString());
    lamps->Instantiate(world, *world.ActiveScene());
    // Looks up the loaded asset by the path the template uses. It must be the same instance the
    // listener subscribed to, or the raise would reach nobody.
    auto* victory = dynamic_cast<GlobalEvent*>(world.GetContent().FindLoaded("assets/victory.json"));
    ASSERT_NE(victory, nullptr);
    victory->Raise();
    EXPECT_THAT(CallLog(), ElementsAre("Lamp.Blink", "Lamp.TurnOn"));
}

} // namespace
} // namespace rl::test
