// An automaton hosted by a component: its events come from the component and only while it is
// enabled, misuse before it exists is logged, and a logging component writes the flow's lines.

#include "engine/core/type_builder.h"
#include "game/automaton/fsa_component.h"
#include "game/automaton/fsa_logging_component.h"
#include "game/automaton/state.h"
#include "tests/game/frame/entities/designer_field.h"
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

// A state on a scene object: "go" moves to _next, anything else stays.
class StepState final : public Component, public State<std::string> {
public:
    // BuildFlow sets this private field through SetDesignerField by the same string, so the
    // registered name and the one used there have to match.
    static void Reflect(TypeBuilder<StepState>& t) { t.Base<Component>().Field("_next", &StepState::_next); }

protected:
    bool HandleTrigger(IFsa<std::string>&, const std::string& trigger,
                       IState<std::string>*& newState) override {
        // Returning false leaves newState untouched and the state where it is. An unset _next
        // counts as "no move" even for "go", which is the case for Driving, since BuildFlow links
        // only Idle onward.
        if (trigger != "go" || !_next) return false;
        newState = _next.Get();
        return true;
    }

private:
    Ref<StepState> _next;
};

// Adds no behaviour of its own; it gives the template a concrete type that can be registered and
// added to an object. The second "Flow" in log texts such as "Flow (Flow)" is this type's name,
// the first is the object's.
class Flow final : public FsaComponent<std::string, StepState> {
public:
    static void Reflect(TypeBuilder<Flow>& t) { t.Base<FsaComponent<std::string, StepState>>(); }
};

class FlowLog final : public FsaLoggingComponent<std::string, Flow> {
public:
    static void Reflect(TypeBuilder<FlowLog>& t) { t.Base<FsaLoggingComponent<std::string, Flow>>(); }
};

// The fixture's constructor calls this for each test, but the static initialiser runs its lambda
// once per process, so the types are defined a single time. Each template base is defined ahead of
// the class that names it in t.Base.
void DefineFlowTypes() {
    static const bool once = [] {
        DefineType<StepState>("StepState");
        DefineType<FsaComponent<std::string, StepState>>("FsaComponent<string, StepState>");
        DefineType<Flow>("Flow");
        DefineType<FsaLoggingComponent<std::string, Flow>>("FsaLoggingComponent<string, Flow>");
        DefineType<FlowLog>("FlowLog");
        return true;
    }();
    (void)once;
}

// Writes the component's events with the sender each came from.
struct Recorder {
    // Holds the component, not the automaton inside it. If the component passed on an event with
    // the hosted automaton as sender, the line would end in " from elsewhere" and the exact
    // comparisons in the tests would fail.
    const IFsa<std::string>* expectedSender = nullptr;
    std::vector<std::string> lines;

    void Note(const IFsa<std::string>& sender, const std::string& line) {
        lines.push_back(&sender == expectedSender ? line : line + " from elsewhere");
    }
    void OnRan(IFsa<std::string>& sender) { Note(sender, "ran"); }
    void OnStopped(IFsa<std::string>& sender) { Note(sender, "stopped"); }
    void OnTrigger(IFsa<std::string>& sender, const std::string& trigger) {
        Note(sender, "trigger " + trigger);
    }
    void OnChanged(IFsa<std::string>& sender, const StateChangeArgs<std::string>&) {
        Note(sender, "changed");
    }

    // The sender is stored before the handlers are added, so no event can be compared with a null
    // pointer. The handlers are bound to this recorder, which therefore has to stay at its address
    // while the automaton can raise events; as a fixture member it does.
    void Watch(IFsa<std::string>& fsa) {
        expectedSender = &fsa;
        using Sender = IFsa<std::string>&;
        fsa.Ran().Add(GlobalEventHandlerOf<Sender>::Bind<&Recorder::OnRan>(*this));
        fsa.Stopped().Add(GlobalEventHandlerOf<Sender>::Bind<&Recorder::OnStopped>(*this));
        fsa.TriggerReceived().Add(
            GlobalEventHandlerOf<Sender, const std::string&>::Bind<&Recorder::OnTrigger>(*this));
        fsa.StateChanged().Add(
            GlobalEventHandlerOf<Sender, const StateChangeArgs<std::string>&>::Bind<&Recorder::OnChanged>(
                *this));
    }
};

// "Flow": an automaton component starting in Idle, which "go" leaves for Driving.
class FsaComponentTest : public WorldTest {
protected:
    FsaComponentTest() { DefineFlowTypes(); }

    // Makes one object with the flow and two child objects holding the states. The designer fields
    // are filled inside the Build callback, so the references are in place before the flow first
    // wakes. The log component is added on request only, and flowLog stays null without it.
    Flow& BuildFlow(bool active = true, bool withLog = false) {
        Flow* flow = nullptr;
        Build("Flow", [&](GameObject& object) {
            StepState& idle = AddState(object, "Idle");
            StepState& driving = AddState(object, "Driving");
            SetDesignerField(idle, "_next", RefTo(driving));
            flow = &object.AddComponent<Flow>();
            SetDesignerField(*flow, "_initialState", RefTo(idle));
            if (withLog) {
                flowLog = &object.AddComponent<FlowLog>();
                // An active FlowLog without this reference logs an error as soon as its object is
                // built, as the last test here shows, so it must be set inside the callback.
                SetDesignerField(*flowLog, "_fsa", RefTo(*flow));
            }
            // With false the object is switched off before Build returns, so the flow does not
            // wake and has no automaton until a test activates the object.
            object.SetActive(active);
        });
        // Watching starts after Build, so the recorder holds only what the test's own calls raise.
        // It also happens for an inactive flow, which means handlers can be added before the
        // automaton exists.
        recorder.Watch(*flow);
        return *flow;
    }

    // Each state sits on a child object of its own, so the object's name identifies the state:
    // StateName reads it, and the log prints it as "Idle (StepState)".
    static StepState& AddState(GameObject& parent, const char* name) {
        GameObject& child = parent.GetScene().CreateGameObject(name);
        child.SetParent(&parent);
        return child.AddComponent<StepState>();
    }

    static std::string StateName(const IFsa<std::string>& fsa) {
        // The current state is known only by its interface, so the cast goes across to the
        // Component side of the same object. Casting a null pointer gives null, so an automaton
        // that has no state yet reads as "-".
        const auto* state = dynamic_cast<const Component*>(fsa.CurrentState());
        return state ? state->GetGameObject().Name() : "-";
    }

    // The captured lines without their line ends.
    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines = logs.Lines();
        // One trailing line break is removed per line. The empty check comes first because back()
        // on an empty string is undefined.
        for (std::string& line : lines)
            if (!line.empty() && line.back() == '\n') line.pop_back();
        return lines;
    }

    Recorder recorder;
    FlowLog* flowLog = nullptr;
    LogCapture logs;
};

TEST_F(FsaComponentTest, ReRaisesTheHostedEventsAsItsOwnOnlyWhileEnabled) {
    Flow& flow = BuildFlow();
    flow.Run();
    flow.Trigger("go");
    // Run gives "ran" and then the change into Idle; "go" gives the change to Driving before the
    // trigger itself is reported.
    EXPECT_THAT(recorder.lines, ElementsAre("ran", "changed", "changed", "trigger go"));
    EXPECT_EQ(StateName(flow), "Driving");
    EXPECT_TRUE(flow.IsRunning());

    // Disabled, the hosted automaton still works through the component, but nothing is heard.
    recorder.lines.clear();
    flow.SetEnabled(false);
    // The flow was in Driving. Stop alone would keep it there, so finding Idle afterwards proves
    // that the Run was carried out although no event was heard.
    flow.Stop();
    flow.Run();
    EXPECT_THAT(recorder.lines, IsEmpty());
    EXPECT_EQ(StateName(flow), "Idle");

    flow.SetEnabled(true);
    flow.Trigger("go");
    // There is no "ran" here: enabling the component lets later events through but does not replay
    // those raised while it was disabled.
    EXPECT_THAT(recorder.lines, ElementsAre("changed", "trigger go"));
}

TEST_F(FsaComponentTest, BeforeItIsCreatedItLogsEachUseAndAnswersNothing) {
    Flow& flow = BuildFlow(false); // on an inactive object: never awake, no automaton yet
    flow.Run();
    flow.Trigger("go");
    flow.Stop();
    flow.SetInitialState(nullptr);
    // This compares the whole log so far. The getters are called after it, so it does not tell
    // whether they log anything.
    EXPECT_THAT(LogLines(), ElementsAre("error: [Flow (Flow)] FSA was not initialized yet.",
                                        "error: [Flow (Flow)] FSA was not initialized yet.",
                                        "error: [Flow (Flow)] FSA was not initialized yet."));
    EXPECT_EQ(flow.InitialState(), nullptr);
    EXPECT_EQ(flow.CurrentState(), nullptr);
    EXPECT_FALSE(flow.IsRunning());
    EXPECT_FALSE(flow.IsInTerminalState());

    // Once created, it runs from the designer's initial state, which the early set left alone.
    flow.GetGameObject().SetActive(true);
    flow.Run();
    EXPECT_EQ(StateName(flow), "Idle");
}

TEST_F(FsaComponentTest, ALoggingComponentWritesTheFlowInOrderWhileEnabled) {
    Flow& flow = BuildFlow(true, true);
    flow.Run();
    flow.Trigger("go");
    flow.Stop();
    // The "ran" line already names Idle although the change into it is written next. That first
    // change has no old state, so its name is empty and two spaces stand between "from" and "to".
    EXPECT_THAT(LogLines(),
                ElementsAre("info: FSA Flow (Flow) has been ran from state Idle (StepState).",
                            "info: State of the FSA Flow (Flow) has been changed from  to Idle (StepState).",
                            "info: State of the FSA Flow (Flow) has been changed from Idle (StepState) to "
                            "Driving (StepState).",
                            "info: FSA Flow (Flow) has received trigger go.",
                            "info: FSA Flow (Flow) has been stopped."));

    // A Run that was heard would add two lines, one for the run and one for the change into Idle,
    // so an equal count proves silence. Only the logger is disabled: the flow does start, which is
    // why the later Stop has something to report.
    const std::size_t written = LogLines().size();
    flowLog->SetEnabled(false);
    flow.Run();
    EXPECT_EQ(LogLines().size(), written);
    flowLog->SetEnabled(true);
    flow.Stop();
    EXPECT_THAT(LogLines().back(), "info: FSA Flow (Flow) has been stopped.");
}

TEST_F(FsaComponentTest, ALoggingComponentWithoutAnAutomatonSaysSo) {
    Build("Log", [](GameObject& object) { object.AddComponent<FlowLog>(); });
    // No call follows Build, so the error comes from the component's own start-up on an active
    // object.
    EXPECT_THAT(LogLines(), ElementsAre("error: [Log (FlowLog)] FSA was not set in the inspector."));
}

} // namespace
} // namespace rl::test
