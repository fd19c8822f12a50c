// The automaton on its own: which events a sequence of calls raises, in which order, and where it
// ends up; configurable states and their transitions.

#include "game/automaton/configurable_state.h"
#include "game/automaton/fsa.h"
#include "game/automaton/null_state.h"
#include "tests/support/argument_errors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace rl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

using S = ConfigurableState<std::string>;

// Writes every event of an automaton as one line, states by their names in the fixture.
class EventLog {
public:
    // The handlers are bound to this object's address, so a log must not be copied or moved in the
    // hope of following the automaton. The names are keyed by state address and have to cover each
    // state the automaton can enter.
    EventLog(IFsa<std::string>& fsa, std::map<const IState<std::string>*, std::string> names)
        : _names(std::move(names)) {
        fsa.Ran().Add(GlobalEventHandlerOf<IFsa<std::string>&>::Bind<&EventLog::OnRan>(*this));
        fsa.Stopped().Add(GlobalEventHandlerOf<IFsa<std::string>&>::Bind<&EventLog::OnStopped>(*this));
        fsa.TriggerReceived().Add(
            GlobalEventHandlerOf<IFsa<std::string>&, const std::string&>::Bind<&EventLog::OnTrigger>(*this));
        fsa.StateChanged().Add(
            GlobalEventHandlerOf<IFsa<std::string>&,
                                 const StateChangeArgs<std::string>&>::Bind<&EventLog::OnChanged>(*this));
    }

    // A state missing from the map makes at() throw std::out_of_range, so a forgotten name fails
    // the test instead of printing something misleading. Null stands for "no state" and gives "-".
    std::string Name(const IState<std::string>* state) const { return state ? _names.at(state) : "-"; }

    std::vector<std::string> lines;

private:
    void OnRan(IFsa<std::string>&) { lines.push_back("ran"); }
    void OnStopped(IFsa<std::string>&) { lines.push_back("stopped"); }
    void OnTrigger(IFsa<std::string>&, const std::string& trigger) { lines.push_back("trigger " + trigger); }
    void OnChanged(IFsa<std::string>&, const StateChangeArgs<std::string>& args) {
        // The first change after Run has no old state: "-", ">" and "idle" join to "->idle", which
        // looks like an arrow but is the dash for null followed by the separator.
        lines.push_back(Name(args.OldState()) + ">" + Name(args.NewState()));
    }

    std::map<const IState<std::string>*, std::string> _names;
};

// idle -go-> driving -go-> finished (terminal); driving -self-> driving; driving -back-> idle
// (picked by a function).
class FsaTest : public ::testing::Test {
protected:
    // The transitions are added after the automaton was built on idle, which works because it
    // holds a pointer to the state and has not run yet. finished gets no transitions, so a further
    // "go" there is received without a change.
    FsaTest() {
        idle.Add("go", driving);
        driving.Add("go", finished);
        driving.Add("self", driving);
        driving.Add("back",
                    [this](IFsa<std::string>&, const std::string&, IState<std::string>&) { return &idle; });
        finished.MakeTerminal();
    }

    // Each call is "run", "stop" or a trigger.
    static void Play(IFsa<std::string>& target, const std::vector<std::string>& calls) {
        // The words "run" and "stop" are taken as calls, so a trigger with either name cannot be
        // sent through this helper.
        for (const std::string& call : calls) {
            if (call == "run")
                target.Run();
            else if (call == "stop")
                target.Stop();
            else
                target.Trigger(call);
        }
    }
    void Play(const std::vector<std::string>& calls) { Play(fsa, calls); }

    // The order of these members matters: the automaton needs the address of idle, and the log
    // needs the automaton and all three states, so each must be declared after what it uses.
    S idle, driving, finished;
    Fsa<std::string> fsa{&idle};
    EventLog log{fsa, {{&idle, "idle"}, {&driving, "driving"}, {&finished, "finished"}}};
};

// One row of the table: the calls to play, the exact lines they must produce, and the state and
// flags afterwards. current is a name as EventLog gives it, "-" when the automaton never ran.
struct Sequence {
    const char* name;
    std::vector<std::string> calls;
    std::vector<std::string> events;
    const char* current;
    bool running;
    bool terminal;
};

TEST_F(FsaTest, CallSequencesRaiseTheirEventsAndEndInTheirState) {
    // In the second row the first "go" comes before Run and leaves no line at all. Run then writes
    // "ran" and "->idle", and the second "go" writes "idle>driving" followed by "trigger go",
    // because a trigger is reported once its transition is done.
    const std::vector<Sequence> cases = {
        {"never run", {"go"}, {}, "-", false, false},
        {"a trigger before Run is dropped, after it processed",
         {"go", "run", "go"},
         {"ran", "->idle", "idle>driving", "trigger go"},
         "driving",
         true,
         false},
        {"Run twice runs once", {"run", "run"}, {"ran", "->idle"}, "idle", true, false},
        {"a trigger no transition names is still received",
         {"run", "brake"},
         {"ran", "->idle", "trigger brake"},
         "idle",
         true,
         false},
        {"a self-transition changes state to itself",
         {"run", "go", "self"},
         {"ran", "->idle", "idle>driving", "trigger go", "driving>driving", "trigger self"},
         "driving",
         true,
         false},
        {"a parametrised transition goes where its function says",
         {"run", "go", "back"},
         {"ran", "->idle", "idle>driving", "trigger go", "driving>idle", "trigger back"},
         "idle",
         true,
         false},
        {"a terminal state does not stop the automaton",
         {"run", "go", "go", "go"},
         {"ran", "->idle", "idle>driving", "trigger go", "driving>finished", "trigger go", "trigger go"},
         "finished",
         true,
         true},
        {"Stop keeps the state and drops later triggers",
         {"run", "go", "stop", "go", "stop"},
         {"ran", "->idle", "idle>driving", "trigger go", "stopped"},
         "driving",
         false,
         false},
        {"Run after Stop starts over from the initial state",
         {"run", "go", "go", "stop", "run"},
         {"ran", "->idle", "idle>driving", "trigger go", "driving>finished", "trigger go", "stopped", "ran",
          "->idle"},
         "idle",
         true,
         false},
    };
    for (const Sequence& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a fresh automaton over the fixture's states.
        Fsa<std::string> fresh{&idle};
        // The fixture's own log listens to the fixture's automaton, so it hears nothing of this
        // one. The states are shared between rows, which is possible because the rows do not alter
        // their transitions.
        EventLog freshLog{fresh, {{&idle, "idle"}, {&driving, "driving"}, {&finished, "finished"}}};
        Play(fresh, c.calls);
        EXPECT_THAT(freshLog.lines, ElementsAreArray(c.events));
        // Name returns a std::string, so this compares the text and not the pointer in the row.
        EXPECT_EQ(freshLog.Name(fresh.CurrentState()), c.current);
        EXPECT_EQ(fresh.IsRunning(), c.running);
        // Running and terminal are independent: the row that ends in finished expects both to be
        // true.
        EXPECT_EQ(fresh.IsInTerminalState(), c.terminal);
    }
}

TEST_F(FsaTest, ATriggerFiredFromAStateChangeIsProcessedBeforeTheOuterTriggerIsReported) {
    fsa.Run();
    bool relayed = false;
    // A local class cannot use the local variables of the test, so the automaton and the flag are
    // handed in as pointers.
    struct Relay {
        Fsa<std::string>* target;
        bool* relayed;
        void OnChanged(IFsa<std::string>&, const StateChangeArgs<std::string>&) {
            // The nested trigger raises StateChanged again and so re-enters this handler. The flag
            // is set before that call; otherwise the change into finished would send one more "go"
            // and the log would end with a third "trigger go".
            if (*relayed) return;
            *relayed = true;
            target->Trigger("go");
        }
    } relay{&fsa, &relayed};
    // The relay is added after the fixture's log, and the expected lines depend on that: the log
    // writes "idle>driving" before the relay sends the nested trigger.
    fsa.StateChanged().Add(
        GlobalEventHandlerOf<IFsa<std::string>&,
                             const StateChangeArgs<std::string>&>::Bind<&Relay::OnChanged>(relay));
    log.lines.clear();
    fsa.Trigger("go");
    // The outer "go" moves to driving, the relay's "go" then moves to finished and is reported,
    // and only after that does the outer call return from its change and report its own trigger.
    // The first "trigger go" is therefore the inner one.
    EXPECT_THAT(log.lines, ElementsAre("idle>driving", "driving>finished", "trigger go", "trigger go"));
}

TEST_F(FsaTest, TheInitialStateIsFixedWhileRunningAndTakesEffectAtTheNextRun) {
    fsa.Run();
    try {
        fsa.SetInitialState(&driving);
        // FAIL records the failure and returns from the test, so reaching it is not mistaken for
        // the expected exception.
        FAIL() << "expected an InvalidOperationError";
    } catch (const InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "Initial state cannot be changed when FSA is running.");
    }
    // The refused call must leave the old initial state in place. After Stop the same call is
    // accepted, but the next Run is what moves the automaton into driving.
    EXPECT_EQ(fsa.InitialState(), &idle);
    fsa.Stop();
    fsa.SetInitialState(&driving);
    fsa.Run();
    EXPECT_EQ(fsa.CurrentState(), &driving);
}

TEST(FsaCreation, WithoutAnInitialStateItRefusesToRunAndStaysStopped) {
    // A null passed explicitly is refused at construction, under the parameter's name. The default
    // constructor accepts having no state, and the refusal then comes from Run.
    EXPECT_EQ(NullArgumentName([] { Fsa<std::string> refused(nullptr); }), "initialState");
    Fsa<std::string> fsa;
    try {
        fsa.Run();
        FAIL() << "expected an InvalidOperationError";
    } catch (const InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "Initial state is not set.");
    }
    // Run has to check for the initial state before it marks the automaton as running, or the
    // exception would leave it half started.
    EXPECT_FALSE(fsa.IsRunning());
    EXPECT_EQ(fsa.CurrentState(), nullptr);
    EXPECT_FALSE(fsa.IsInTerminalState());
}

TEST_F(FsaTest, AFailingRuleStopsTheTriggerWhereItFailedAndReachesTheCaller) {
    // The return type is spelled out because a body that only throws would be deduced as returning
    // void, which does not fit a transition function.
    driving.Add("boom",
                [](IFsa<std::string>&, const std::string&, IState<std::string>&) -> IState<std::string>* {
                    throw std::runtime_error("rule failed");
                });
    Play({"run", "go"});
    log.lines.clear();
    EXPECT_THROW(fsa.Trigger("boom"), std::runtime_error);
    // Both lines are missing: the exception leaves Trigger before the state changes, and so also
    // before the trigger is reported.
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(fsa.CurrentState(), &driving);
}

TEST_F(FsaTest, ATransitionWithoutATargetIsRefusedAndTheStateKept) {
    driving.Add("nowhere",
                [](IFsa<std::string>&, const std::string&, IState<std::string>&) -> IState<std::string>* {
                    return nullptr;
                });
    Play({"run", "go"});
    // A null target is treated differently from a trigger without a transition. The latter is
    // received and ignored, as "brake" is in the table above; a transition that exists but leads
    // nowhere is an error.
    EXPECT_THROW(fsa.Trigger("nowhere"), InvalidOperationError);
    EXPECT_EQ(fsa.CurrentState(), &driving);
}

TEST_F(FsaTest, AStateTellsItsListenersOfEveryTriggerBeforeTheAutomatonMoves) {
    struct Watcher {
        EventLog* log;
        void OnTrigger(State<std::string>& state, const TriggerArgs<std::string>& args) {
            log->lines.push_back(log->Name(&state) + " saw " + args.Trigger() + " in " +
                                 log->Name(args.Fsa().CurrentState()));
        }
    } watcher{&log};
    // This event belongs to the state, not to the automaton. It is raised for "brake" too, which
    // has no transition, and before any move: "idle saw go in idle" precedes "idle>driving". The
    // binding refers to the local watcher, so idle must get no triggers after this test's body
    // ends.
    idle.TriggerReceived.Add(
        GlobalEventHandlerOf<State<std::string>&, const TriggerArgs<std::string>&>::Bind<&Watcher::OnTrigger>(
            watcher));
    Play({"run", "brake", "go"});
    EXPECT_THAT(log.lines, ElementsAre("ran", "->idle", "idle saw brake in idle", "trigger brake",
                                       "idle saw go in idle", "idle>driving", "trigger go"));
}

TEST(ConfigurableState, TheParametrisedTransitionWinsAndIsAskedWithTheStateLeft) {
    S start, simpleTarget, pickedTarget;
    // Stays null unless the function is called, so the last check proves both that it ran and
    // which state it was given.
    IState<std::string>* askedWith = nullptr;
    start.Add("go", simpleTarget);
    // The simple transition is added first and this one second, and both are kept for "go". Its
    // argument is the state being left, not the target of the simple transition.
    start.Add("go", [&](IFsa<std::string>&, const std::string& trigger, IState<std::string>& original) {
        EXPECT_EQ(trigger, "go");
        askedWith = &original;
        return &pickedTarget;
    });
    Fsa<std::string> fsa{&start};
    fsa.Run();
    fsa.Trigger("go");
    EXPECT_EQ(fsa.CurrentState(), &pickedTarget);
    EXPECT_EQ(askedWith, &start);
}

TEST(ConfigurableState, KeepsOneTransitionOfEachKindPerTriggerAndListsParametrisedFirst) {
    S state, first, second;
    // No automaton runs in this test, so this function is stored but not called; only its presence
    // counts.
    auto pick = [](IFsa<std::string>&, const std::string&, IState<std::string>& original) {
        return &original;
    };
    state.Add("a", first);
    state.Add("b", pick);
    state.Add("a", second); // replaces the simple "a"
    state.Add("c", first);
    state.Add("a", pick);
    // The parametrised triggers come first in the order they were added, "b" then "a", followed by
    // the simple ones. The simple "a" is already listed and is not repeated, which leaves only "c"
    // to add.
    EXPECT_THAT(state.Triggers(), ElementsAre("b", "a", "c"));

    state.Remove("a"); // from both kinds
    EXPECT_FALSE(state.ReactsOn("a"));
    EXPECT_TRUE(state.ReactsOn("b"));
    EXPECT_THAT(state.Triggers(), ElementsAre("b", "c"));

    state.ClearTriggers();
    EXPECT_TRUE(state.Triggers().empty());
    EXPECT_FALSE(state.ReactsOn("c"));
}

TEST(ConfigurableState, TerminalnessCanBeSwitchedBothWays) {
    S state;
    EXPECT_FALSE(state.IsTerminal());
    state.MakeTerminal();
    EXPECT_TRUE(state.IsTerminal());
    state.MakeNonTerminal();
    EXPECT_FALSE(state.IsTerminal());
}

// Uses int triggers, so it also exercises the automaton with a trigger type other than string.
TEST(NullState, NoTriggerLeavesIt) {
    NullState<int> rest;
    Fsa<int> fsa{&rest};
    fsa.Run();
    fsa.Trigger(1);
    fsa.Trigger(2);
    EXPECT_EQ(fsa.CurrentState(), &rest);
}

TEST(StateChangeArgs, AreEqualByBothStatesAndHashTheOrderOfThem) {
    S a, b;
    using Args = StateChangeArgs<std::string>;
    EXPECT_EQ(Args(&a, &b), Args(&a, &b));
    EXPECT_NE(Args(&a, &b), Args(&b, &a));
    EXPECT_NE(Args(nullptr, &b), Args(&a, &b));
    // The hash is taken of the pointer after its conversion to the interface, the form in which
    // the arguments hold it; the address of the S object itself need not be equal to it.
    const std::size_t hashA = std::hash<IState<std::string>*>{}(&a);
    const std::size_t hashB = std::hash<IState<std::string>*>{}(&b);
    EXPECT_EQ(Args(&a, &b).Hash(), hashA * 397 ^ hashB);
    // A missing state counts as 0: 0 * 397 ^ hashB is just hashB, and in the next check hashA *
    // 397 ^ 0 is hashA * 397. The multiplication binds tighter than the ^ and makes the order of
    // the two states matter; std::size_t wraps on overflow without harm.
    EXPECT_EQ(Args(nullptr, &b).Hash(), hashB);
    EXPECT_EQ(std::hash<Args>{}(Args(&a, nullptr)), hashA * 397);
}

} // namespace
} // namespace rl::test
