// The listener list of global events and of the game's static events: order, duplicates,
// removal, exceptions, and changes made while a raise is in progress.

#include "game/frame/game_events.h"
#include "game/frame/global_event.h"
#include "tests/support/world_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace rl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A plain listener that writes "<name>.<operation>" to a shared log.
struct Recorder {
    std::string name;
    // Shared by several recorders, so the order of entries is the order of calls across all of
    // them.
    std::vector<std::string>* log;

    void Ping() { log->push_back(name + ".Ping"); }
    void Pong() { log->push_back(name + ".Pong"); }
    // Writes its entry before throwing, so the log shows that the listener was reached.
    void Fail() {
        log->push_back(name + ".Fail");
        throw std::runtime_error(name + " failed");
    }

    // The handler refers to this recorder, so the recorder has to stay in place for as long as the
    // handler is on a list.
    GlobalEventHandler PingHandler() { return GlobalEventHandler::Bind<&Recorder::Ping>(*this); }
    GlobalEventHandler PongHandler() { return GlobalEventHandler::Bind<&Recorder::Pong>(*this); }
    GlobalEventHandler FailHandler() { return GlobalEventHandler::Bind<&Recorder::Fail>(*this); }
};

class GlobalEventTest : public WorldTest {
protected:
    GlobalEvent& event = world.CreateAsset<GlobalEvent>("events/test");
    std::vector<std::string> log;
    Recorder a{"a", &log};
    Recorder b{"b", &log};
};

// Raising with no listeners is legal and does nothing. Adding a's Ping a second time is not
// ignored, and it runs again at its own place, after b.
TEST_F(GlobalEventTest, ListenersRunInOrderAndADuplicateRunsTwice) {
    event.Raise();
    EXPECT_THAT(log, IsEmpty());

    event.AddListener(a.PingHandler());
    event.AddListener(b.PingHandler());
    event.AddListener(a.PingHandler());
    event.Raise();
    EXPECT_THAT(log, ElementsAre("a.Ping", "b.Ping", "a.Ping"));
}

// The list is a.Ping, a.Pong, a.Ping, b.Ping. Removing the last a.Ping leaves a.Ping, a.Pong,
// b.Ping; removing the first would leave a.Pong, a.Ping, b.Ping, so the expected order tells the
// two apart.
TEST_F(GlobalEventTest, RemoveTakesTheLastOccurrenceOfTheSameOwnerAndOperation) {
    event.AddListener(a.PingHandler());
    event.AddListener(a.PongHandler());
    event.AddListener(a.PingHandler());
    event.AddListener(b.PingHandler());

    // Neither the same operation of another owner nor another operation of the same owner matches.
    Recorder absent{"absent", &log};
    event.RemoveListener(absent.PingHandler());
    EXPECT_EQ(event.ListenerCount(), 4u);

    // A handler made anew names the same listener: identity is the pair, not the callable.
    event.RemoveListener(a.PingHandler());
    event.Raise();
    EXPECT_THAT(log, ElementsAre("a.Ping", "a.Pong", "b.Ping"));
}

// b throws between two handlers of a, so a.Pong is not reached in that raise. The list itself
// survives: with b removed, the next raise runs both of a's handlers.
TEST_F(GlobalEventTest, AThrowingListenerEndsTheRaiseAndTheRaiserGetsTheException) {
    event.AddListener(a.PingHandler());
    event.AddListener(b.FailHandler());
    event.AddListener(a.PongHandler());
    try {
        event.Raise();
        ADD_FAILURE() << "the listener's exception did not reach the raiser";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "b failed");
    }
    EXPECT_THAT(log, ElementsAre("a.Ping", "b.Fail"));

    log.clear();
    event.RemoveListener(b.FailHandler());
    event.Raise();
    EXPECT_THAT(log, ElementsAre("a.Ping", "a.Pong"));
}

// The first raise goes over the list as it stood at the start, so `removed` still runs and `late`
// does not. By the second raise the changer and `removed` are gone, which leaves `late` alone.
TEST_F(GlobalEventTest, ChangesMadeDuringARaiseTakeEffectOnTheNextOne) {
    Recorder late{"late", &log};
    Recorder removed{"removed", &log};
    struct Changer {
        GlobalEvent* event;
        Recorder* late;
        Recorder* removed;
        std::vector<std::string>* log;
        void Change() {
            log->push_back("change");
            event->AddListener(late->PingHandler());
            event->RemoveListener(removed->PingHandler());
            // Takes itself off while it is running, the hardest case for a list that is being
            // walked.
            event->RemoveListener(GlobalEventHandler::Bind<&Changer::Change>(*this));
        }
    } changer{&event, &late, &removed, &log};

    event.AddListener(GlobalEventHandler::Bind<&Changer::Change>(changer));
    event.AddListener(removed.PingHandler());
    event.Raise();
    EXPECT_THAT(log, ElementsAre("change", "removed.Ping"));

    log.clear();
    event.Raise();
    EXPECT_THAT(log, ElementsAre("late.Ping"));
}

// The same handler is added twice, so each raise gives two entries, and null reaches the listeners
// like any other argument.
TEST_F(GlobalEventTest, TheObjectFormPassesItsArgumentToEveryListener) {
    auto& carrier = world.CreateAsset<GlobalEventOfObject>("events/with object");
    GlobalEvent& payload = world.CreateAsset<GlobalEvent>("payload");
    std::vector<std::string> seen;
    struct Reader {
        std::vector<std::string>* seen;
        void Read(Ref<Object> object) { seen->push_back(object ? object->DisplayName() : "null"); }
    } reader{&seen};
    carrier.AddListener(GlobalEventOfObject::Handler::Bind<&Reader::Read>(reader));
    carrier.AddListener(GlobalEventOfObject::Handler::Bind<&Reader::Read>(reader));

    carrier.Raise(RefTo<Object>(payload));
    carrier.Raise(nullptr);
    EXPECT_THAT(seen, ElementsAre("payload", "payload", "null", "null"));
}

// GameEvents::Lost is one list for the whole game: each test leaves it as it found it.
TEST(GameEventsTest, LostFollowsTheSameRulesAsGlobalEvents) {
    std::vector<std::string> log;
    Recorder a{"a", &log};
    Recorder b{"b", &log};
    struct SelfRemover {
        std::vector<std::string>* log;
        void Once() {
            log->push_back("once");
            GameEvents::Lost.Unsubscribe(GlobalEventHandler::Bind<&SelfRemover::Once>(*this));
        }
    } once{&log};
    // Other code may already be subscribed to the shared list, so the test compares with this
    // count at the end instead of with 0.
    const std::size_t before = GameEvents::Lost.SubscriberCount();

    GameEvents::Lost.Subscribe(GlobalEventHandler::Bind<&SelfRemover::Once>(once));
    GameEvents::Lost.Subscribe(a.PingHandler());
    GameEvents::Lost.Subscribe(a.PingHandler());
    // Takes off one of the two Pings, leaving `once` and a single a.Ping. The first OnLost runs
    // both, and `once` removes itself meanwhile; the second runs a.Ping alone, which gives the
    // three entries below.
    GameEvents::Lost.Unsubscribe(a.PingHandler());
    GameEvents::OnLost();
    GameEvents::OnLost();
    EXPECT_THAT(log, ElementsAre("once", "a.Ping", "a.Ping"));

    log.clear();
    GameEvents::Lost.Subscribe(b.FailHandler());
    GameEvents::Lost.Subscribe(b.PongHandler());
    // The list is now a.Ping, b.Fail, b.Pong, so the exception keeps b.Pong from running.
    EXPECT_THROW(GameEvents::OnLost(), std::runtime_error);
    EXPECT_THAT(log, ElementsAre("a.Ping", "b.Fail"));

    // The handlers refer to locals of this test while the list outlives them, so all must come
    // off. Some pairs, such as a.Pong, were not subscribed; taking those off changes nothing.
    // `once` has already removed itself.
    for (Recorder* r : {&a, &b}) {
        GameEvents::Lost.Unsubscribe(r->PingHandler());
        GameEvents::Lost.Unsubscribe(r->PongHandler());
        GameEvents::Lost.Unsubscribe(r->FailHandler());
    }
    EXPECT_EQ(GameEvents::Lost.SubscriberCount(), before);
}

} // namespace
} // namespace rl::test
