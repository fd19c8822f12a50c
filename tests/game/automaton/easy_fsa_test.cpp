// The game-flow automaton as designer data builds it: states on scene objects wired by trigger
// assets, the automaton that runs at the start step, and the behaviours and listeners its updater
// drives.

#include "engine/scene/game_object.h"
#include "game/automaton/easy_fsa.h"
#include "game/automaton/easy_fsa_behaviour_updater.h"
#include "game/automaton/easy_fsa_tools.h"
#include "game/automaton/easy_state_only_object.h"
#include "game/automaton/fsa_trigger_sources.h"
#include "tests/game/frame/entities/designer_field.h"
#include "tests/support/content_world.h"
#include "tests/support/log_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// States A, B and C on children of the automaton's object: "go" leads from A to B (the first of
// A's two entries for it; the second would lead to C), "end" from B to C, which is terminal.
// `flowFields` are the automaton's own fields, `extra` more components on its object.
std::string FlowTemplate(const std::string& flowFields, const std::string& extra = "") {
    // The text is spliced together, so `flowFields` are bare members without braces and `extra`
    // must bring its own leading comma. The order of the children matters: Target is the fourth,
    // and Target() and two of the tests reach it as Child(3).
    return R"({"template": {"name": "Flow", "components": [
        {"type": "EasyFsa", "id": "fsa", "fields": {)" +
           flowFields + R"(}}, {"type": "EasyFsaBehaviourUpdater"})" + extra + R"(],
      "children": [
        {"name": "A", "components": [{"type": "EasyState", "id": "a", "fields": {"_transitions": [
            {"Trigger": {"asset": "flow/go.json"}, "State": {"ref": "b"}},
            {"Trigger": {"asset": "flow/go.json"}, "State": {"ref": "c"}}]}}]},
        {"name": "B", "components": [{"type": "EasyState", "id": "b", "fields": {"_transitions": [
            {"Trigger": {"asset": "flow/end.json"}, "State": {"ref": "c"}}]}}]},
        {"name": "C", "components": [{"type": "EasyState", "id": "c", "fields": {"_isTerminal": true}}]},
        {"name": "Target", "id": "target"}]}})";
}

class EasyFsaTest : public ::testing::Test {
protected:
    // The trigger files are written before any template refers to them. Only end.json overrides
    // its name, so it shows as "End" while the others show their asset path.
    EasyFsaTest() {
        world.content.Write("flow/go.json", R"({"asset": "EasyTrigger"})");
        world.content.Write(
            "flow/end.json",
            R"({"asset": "EasyTrigger", "fields": {"_overrideName": true, "_overridenName": "End"}})");
        world.content.Write("flow/other.json", R"({"asset": "EasyTrigger"})");
    }

    GameObject& Make(const std::string& flowFields = R"("_initialState": {"ref": "a"})",
                     const std::string& extra = "") {
        // A file of its own each time: a template file is read once.
        flow = &world.Instantiate("templates/flow" + std::to_string(made++) + ".json",
                                  FlowTemplate(flowFields, extra));
        // `flow` and `fsa` move to the newest flow; flows made earlier stay in the world, and
        // their listeners go on writing to the same `names`. The listeners are added before the
        // first Frame, since the automaton runs in the start step and its entry into the first
        // state would be missed otherwise.
        fsa = flow->GetComponent<EasyFsa>();
        fsa->StateChanged().Add(
            {this, &names, [this](EasyFsaBase&, const StateChangeArgs<EasyTrigger>& change) {
                 // A missing state is written "-", so entering the first state reads "->A": "-",
                 // then ">", then "A".
                 names.push_back(NameOf(change.OldState()) + ">" + NameOf(change.NewState()));
             }});
        fsa->Stopped().Add({this, &world, [this](EasyFsaBase& f) {
                                names.push_back("stopped in " + NameOf(f.CurrentState()));
                            }});
        return *flow;
    }
    EasyTrigger& Trigger(const std::string& name) {
        std::vector<ContentError> errors;
        // Casting to a reference throws std::bad_cast if the asset is of another type, so a wrong
        // file stops the test here.
        return dynamic_cast<EasyTrigger&>(
            *world.world.GetContent().LoadAsset("flow/" + name + ".json", errors));
    }
    EasyState& State(const std::string& name) const {
        // Goes by the child's name, not its place. An unknown name throws, so a slip in a test
        // shows up at once.
        for (std::size_t i = 0; i < flow->ChildCount(); ++i)
            if (flow->Child(i).Name() == name) return *flow->Child(i).GetComponent<EasyState>();
        throw std::logic_error("no state " + name);
    }
    GameObject& Target() const { return flow->Child(3); }
    static std::string NameOf(const IState<EasyTrigger>* state) {
        // The automaton hands out states by their interface, so this casts across to the component
        // to reach its object's name. A null state makes the cast null too and gives "-", which is
        // how an automaton that never ran shows up.
        const auto* component = dynamic_cast<const Component*>(state);
        return component ? component->GetGameObject().Name() : "-";
    }
    void Frame() { world.world.Step(1.0); }

    ContentWorld world;
    GameObject* flow = nullptr;
    EasyFsa* fsa = nullptr;
    std::vector<std::string> names;
    // Numbers the template files, so that each Make gets a path that has not been read before.
    int made = 0;
};

TEST_F(EasyFsaTest, TheFirstListedTransitionWinsAndATriggerWithoutOneIsAbsorbed) {
    Make();
    Frame(); // the start step runs it
    std::vector<std::string> received;
    // Both listeners write to one list, so it also shows the order: for each trigger the state
    // hears it first, then the automaton.
    State("A").TriggerReceived().Add({this, &received, [&](EasyStateBase& state, const EasyStateArgs& args) {
                                          received.push_back(NameOf(&state) + ":" +
                                                             args.Trigger().DisplayText());
                                      }});
    fsa->TriggerReceived().Add({this, &flow, [&](EasyFsaBase&, const EasyTrigger& t) {
                                    received.push_back("fsa:" + t.DisplayText());
                                }});
    // A has no entry for this trigger or the next: both are told to the listeners, but the state
    // stays A and nothing is added to `names`.
    fsa->Trigger(Trigger("other"));
    fsa->Trigger(Trigger("end")); // B's trigger, not A's
    EXPECT_EQ(NameOf(fsa->CurrentState()), "A");
    fsa->Trigger(Trigger("go"));
    // Six entries for three triggers, the absorbed ones included. "End" is the overridden name of
    // end.json.
    EXPECT_THAT(received, ElementsAre("A:flow/other.json", "fsa:flow/other.json", "A:End", "fsa:End",
                                      "A:flow/go.json", "fsa:flow/go.json"));
    EXPECT_THAT(names, ElementsAre("->A", "A>B"));
    // Loading the same file again gives an equal trigger, which the tests depend on, as they load
    // triggers anew for each call.
    EXPECT_TRUE(Trigger("go") == Trigger("go"));
    EXPECT_FALSE(Trigger("go") == Trigger("other"));
}

TEST_F(EasyFsaTest, ATerminalStateWithAStopperStopsTheAutomatonRightAfterTheChange) {
    Make(R"("_initialState": {"ref": "a"})", R"(, {"type": "EasyFsaTerminalStopper"})");
    Frame();
    fsa->Trigger(Trigger("go"));
    EXPECT_TRUE(fsa->IsRunning()) << "B is not terminal";
    // The stop happens inside this call, without a Frame in between. The automaton keeps C as its
    // current state, so it still answers that it is in a terminal state.
    fsa->Trigger(Trigger("end"));
    EXPECT_FALSE(fsa->IsRunning());
    EXPECT_TRUE(fsa->IsInTerminalState());
    // Once stopped, it takes no more triggers: this one adds nothing to `names`.
    fsa->Trigger(Trigger("go"));
    // Stopped while the change into C is being told: listeners after the updater hear it last.
    EXPECT_THAT(names, ElementsAre("->A", "A>B", "stopped in C", "B>C"));
}

TEST_F(EasyFsaTest, WithoutRunOnStartNothingRunsUntilRunAndEarlierTriggersAreIgnored) {
    Make(R"("_initialState": {"ref": "a"}, "_runOnStart": false)");
    Frame();
    EXPECT_FALSE(fsa->IsRunning());
    fsa->Trigger(Trigger("go"));
    // Run enters the first state at once, without a Frame. The trigger before it was dropped, not
    // kept: had it been waiting, the state would now be B.
    fsa->Run();
    EXPECT_EQ(NameOf(fsa->CurrentState()), "A");
    EXPECT_THAT(names, ElementsAre("->A"));
}

TEST_F(EasyFsaTest, AMissingInitialStateIsLoggedAndTheAutomatonStaysStopped) {
    // Capturing starts before the flow is made, because the error is logged in the start step.
    LogCapture log;
    Make("");
    Frame();
    EXPECT_FALSE(fsa->IsRunning());
    // Matches only the start of the line, but also requires that it is the only error.
    EXPECT_THAT(log.LinesAt("error"),
                ElementsAre(StartsWith("error: [Flow (EasyFsa)] Initial state is not set, cannot run now.")));
}

// Accepted in A, its trigger leads on to B: it fires once, and B, which it does not accept, ends it.
TEST_F(EasyFsaTest, AnAutoTriggerFiresInItsAcceptedStateOnlyAndBehavioursAddedLaterAreNotRun) {
    Make(
        R"("_initialState": {"ref": "a"})",
        R"(, {"type": "FsaAutoTrigger", "fields": {"_trigger": {"asset": "flow/go.json"}, "_acceptedStates": [{"ref": "a"}]}})");
    int fired = 0;
    // Counts each trigger the automaton receives, so a second firing would show even if it led
    // nowhere.
    fsa->TriggerReceived().Add({this, &fired, [&](EasyFsaBase&, const EasyTrigger&) { ++fired; }});
    auto* updater = flow->GetComponent<EasyFsaBehaviourUpdater>();
    // The updater has its list before the first Frame, holding just the FsaAutoTrigger from the
    // template.
    ASSERT_EQ(updater->UpdatedBehaviours().size(), 1u);
    // Added after the updater collected: never run, though it would fire "end" in B.
    auto& late = flow->AddComponent<FsaAutoTrigger>([&](FsaAutoTrigger& t) {
        SetDesignerField(t, "_trigger", RefTo(Trigger("end")));
        t.AddAcceptedState(State("B"));
    });
    EXPECT_EQ(updater->UpdatedBehaviours().size(), 1u);
    // More frames than starting and firing once need, so that a second firing, or one from the
    // late behaviour, has time to show.
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(NameOf(fsa->CurrentState()), "B");
    // The late behaviour does accept B, and "end" would lead on to C. Being left out of the
    // updater's list is the only thing that keeps the automaton in B.
    EXPECT_TRUE(late.Accepts(fsa->CurrentState()));
}

TEST_F(EasyFsaTest, AStateOnlyObjectShowsItsTargetByModeInTheListedStates) {
    struct Case {
        const char* mode;
        const char* states;
        std::vector<bool> activeInABC;
    };
    // With B listed, Active shows the target in B alone, and Inactive shows it everywhere but in
    // B.
    const Case cases[] = {
        {"Active", R"({"ref": "b"})", {false, true, false}},
        {"Inactive", R"({"ref": "b"})", {true, false, true}},
        {"Active", "", {false, false, false}},
        {"Inactive", "", {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " [" + c.states + "]");
        // `names` is shared by the flows of all cases, so it is emptied before each new one.
        names.clear();
        Make(R"("_initialState": {"ref": "a"})",
             std::string(R"(, {"type": "EasyStateOnlyObject", "fields": {"_mode": ")") + c.mode +
                 R"(", "_targetObject": {"ref": "target"}, "_states": [)" + c.states + "]}}");
        Frame();
        // The braces make a list of one value, the target's state in A; with round brackets the
        // value would be taken as a size. The values for B and C follow, each read right after its
        // trigger, without a Frame.
        std::vector<bool> seen{Target().ActiveSelf()};
        fsa->Trigger(Trigger("go"));
        seen.push_back(Target().ActiveSelf());
        fsa->Trigger(Trigger("end"));
        seen.push_back(Target().ActiveSelf());
        EXPECT_EQ(seen, c.activeInABC);
    }
}

TEST_F(EasyFsaTest, TheDebuggerFiresItsTriggerOnlyIntoARunningAutomaton) {
    struct Case {
        const char* fields;
        bool run;
        const char* line;
        const char* state;
    };
    // The debugger checks in a fixed order: automaton attached, trigger set, automaton running.
    // The first check that fails gives the line and nothing is fired, so the state stays A, or "-"
    // if it never ran. Only the last case gets as far as B.
    const Case cases[] = {
        {"", true, "error: [Debug (EasyFsaDebugger)] FSA is not attached.", "A"},
        {R"("_fsa": {"ref": "fsa"})", true, "error: [Debug (EasyFsaDebugger)] Trigger is not set.", "A"},
        {R"("_fsa": {"ref": "fsa"}, "_triggerToFire": {"asset": "flow/go.json"})", false,
         "warning: [Debug (EasyFsaDebugger)] FSA is not running.", "-"},
        {R"("_fsa": {"ref": "fsa"}, "_triggerToFire": {"asset": "flow/go.json"})", true,
         "info: [Debug (EasyFsaDebugger)] Firing trigger flow/go.json...", "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string fields = R"("_initialState": {"ref": "a"})";
        if (!c.run) fields += R"(, "_runOnStart": false)";
        Make(fields);
        // On a child of its own, named for the log line.
        GameObject& debug = flow->Child(3);
        debug.SetName("Debug");
        // The JSON in `fields` is not parsed here. It is only searched for the two names, and the
        // real automaton and trigger are set for those it mentions.
        auto& debugger = debug.AddComponent<EasyFsaDebugger>([&](EasyFsaDebugger& d) {
            if (std::string(c.fields).find("_fsa") != std::string::npos)
                SetDesignerField(d, "_fsa", RefTo(*fsa));
            if (std::string(c.fields).find("_triggerToFire") != std::string::npos)
                SetDesignerField(d, "_triggerToFire", RefTo(Trigger("go")));
        });
        Frame();
        // Capturing starts after the Frame, so only what FireTrigger logs is looked at.
        LogCapture log;
        debugger.FireTrigger();
        EXPECT_TRUE(log.Contains(c.line));
        EXPECT_EQ(NameOf(fsa->CurrentState()), c.state);
    }
}

// A state of its own type, and a listener narrowed to changes from any EasyState into one.
class FinalState final : public EasyStateBase {};
class IntoFinal final : public EasyTransitionListenerOf<EasyState, FinalState> {
public:
    std::vector<std::string> heard;

protected:
    // Called only when the old state is an EasyState and the new one a FinalState, so it can take
    // references: neither is null here.
    void TypedTransitionAction(EasyFsaBase&, EasyState& from, FinalState& to) override {
        heard.push_back(from.GetGameObject().Name() + ">" + to.GetGameObject().Name());
    }
};

// Listeners hear only the changes whose old and new states they accept: any, the listed ones, or
// (narrowed by type) states of the right types.
TEST_F(EasyFsaTest, ListenersHearOnlyTheChangesTheirStatesAccept) {
    // A static, so the types are defined once per process even if the test is repeated. The
    // listener's base comes before IntoFinal, which names it as its own.
    static const bool defined = [] {
        DefineType<FinalState>("EasyFsaTest.FinalState").Base<EasyStateBase>();
        DefineType<EasyTransitionListenerOf<EasyState, FinalState>>("EasyFsaTest.ListenerOf");
        DefineType<IntoFinal>("EasyFsaTest.IntoFinal").Base<EasyTransitionListenerOf<EasyState, FinalState>>();
        return true;
    }();
    (void)defined;
    // Kept from running, so that the states and listeners below can be wired up first.
    Make(R"("_initialState": {"ref": "a"}, "_runOnStart": false)");
    // D: a FinalState that B's "end" leads to instead of C.
    auto& d = flow->Child(3).AddComponent<FinalState>();
    // Replaces B's whole list: its entry leading to C is gone, and "end" now leads to D, which
    // sits on the object named Target.
    SetDesignerField(State("B"), "_transitions",
                     std::vector<EasyState::Transition>{{RefTo(Trigger("end")), RefTo<EasyStateBase>(d)}});
    auto& typed = flow->AddComponent<IntoFinal>();
    auto& listed = flow->AddComponent<IntoFinal>([&](IntoFinal& l) {
        // Accepting any old state has to be switched off, or the list would not narrow anything.
        // The narrowing by type still holds as well, so a change must pass both.
        l.SetAcceptAnyOld(false);
        l.AddAcceptedOldState(State("A"));
    });
    // The listeners are connected by hand here; each passes on the old and new state and leaves it
    // to OnTransition to decide.
    for (EasyTransitionListener* listener :
         {static_cast<EasyTransitionListener*>(&typed), static_cast<EasyTransitionListener*>(&listed)})
        fsa->StateChanged().Add(
            {listener, &names, [listener](EasyFsaBase& f, const StateChangeArgs<EasyTrigger>& c) {
                 listener->OnTransition(f, c.OldState(), c.NewState());
             }});
    // Three changes follow: into A, A to B, B to D. Only the last goes from an EasyState to a
    // FinalState, so `typed` hears that one alone. `listed` accepts A but not B as the old state,
    // and A's change leads to no FinalState, so it hears nothing.
    fsa->Run();
    fsa->Trigger(Trigger("go"));
    fsa->Trigger(Trigger("end"));
    EXPECT_THAT(typed.heard, ElementsAre("B>Target"));
    EXPECT_THAT(listed.heard, IsEmpty()) << "B is not among its old states";
    // Changes to the list count from the next question on. With any-old switched off, a null old
    // state, as in the first entry, is not accepted.
    listed.AddAcceptedOldState(State("B"));
    listed.RemoveAcceptedOldState(State("A"));
    EXPECT_TRUE(listed.AcceptsOld(&State("B")));
    EXPECT_FALSE(listed.AcceptsOld(&State("A")));
    EXPECT_FALSE(listed.AcceptsOld(nullptr));
}

TEST_F(EasyFsaTest, ATransitionWithoutItsTriggerOrStateIsRefusedAtLoad) {
    // The first transition has a trigger but no state, the second has neither.
    world.content.Write("templates/bad.json", R"({"template": {"name": "Bad", "components": [
        {"type": "EasyState", "fields": {"_transitions": [{"Trigger": {"asset": "flow/go.json"}}, {}]}}]}})");
    std::vector<ContentError> errors;
    // No template comes back, but the loader does not stop at the first fault: one pass gives all
    // three errors.
    EXPECT_EQ(world.world.GetContent().LoadTemplate("templates/bad.json", errors), nullptr);
    std::vector<std::string> pointers;
    for (const ContentError& error : errors)
        pointers.push_back(error.jsonPath);
    // Each path leads to the missing field by position: component 0, then the transition's index.
    // In the second transition, Trigger is reported before State.
    const std::string at = "/template/components/0/fields/_transitions/";
    EXPECT_THAT(pointers, ElementsAre(at + "0/State", at + "1/Trigger", at + "1/State"));
}

} // namespace
} // namespace rl::test
