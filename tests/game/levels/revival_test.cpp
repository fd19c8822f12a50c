// Checkpoints and revival on the loader's game scene: what counts as passing a checkpoint, the
// revival that starts the level again at the last one with the attempt's money and pieces, and the
// retry that takes the money back.

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/construction/construction_collection_model.h"
#include "game/economy/i_currency_storage.h"
#include "game/economy/session_currency_storage.h"
#include "game/frame/game_events.h"
#include "game/levels/level_checkpoint_manager.h"
#include "game/levels/revival_offer.h"
#include "tests/game/levels/level_loader_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rl::test {
namespace {

using ::testing::ElementsAre;

// Plays checkpoints, losses, revivals and retries on a two-slot level, starting from a balance of
// 100. Tests hand a vehicle's collider straight to a checkpoint trigger, report the loss through
// GameEvents, then ask the offer to revive or retry. Either choice takes effect in the level only
// after a Frame, which carries out the reload. Money earned in the attempt counts both in the
// stored balance and in the session storage, so the two are compared at each stage.
class RevivalTest : public LevelLoaderTest {
protected:
    RevivalTest() {
        // Stored before the game starts, so that every attempt begins from this balance.
        store.SetInt("Currency", 100);
        Play({{"level", 2}});
        TagBodies();
    }

    // What the vehicle factory's bodies are: tagged for the checkpoints.
    void TagBodies() {
        for (int i = 0; i < 2; ++i)
            Chassis(i).SetTag("Car");
    }
    // Looked up at each call rather than kept, so it finds the current body after a reload has
    // replaced the old one.
    Rigidbody& Chassis(int slot) const {
        return *Body(slot).SceneObject().GetComponentInChildren<Rigidbody>();
    }
    Collider& ChassisCollider(int slot) const {
        return *Body(slot).SceneObject().GetComponentInChildren<Collider>();
    }

    // The slot's vehicle drives into checkpoint `index` of its track.
    void Pass(int slot, int index) {
        // Calls the trigger's handler directly, so the vehicle need not be near the checkpoint and
        // no physics step is needed.
        Track(slot).CheckpointTriggers()[static_cast<std::size_t>(index)]->OnTriggerEnter(
            ChassisCollider(slot));
    }
    std::vector<bool> Achieved(int slot) const {
        std::vector<bool> achieved;
        for (const Ref<CheckpointTrigger>& trigger : Track(slot).CheckpointTriggers())
            achieved.push_back(trigger->IsAchieved());
        return achieved;
    }

    RevivalOffer& Offer() const { return Find<RevivalOffer>(); }
    ISessionCurrencyStorage& Session() const { return Find<SessionCurrencyStorage>(); }
    // The whole stored wallet, including what the running attempt has earned.
    int Balance() { return store.GetInt("Currency"); }
};

TEST_F(RevivalTest, OnlyATaggedVehicleBodyPassesACheckpoint) {
    // Two ways to be turned away: a collider with no rigidbody, and below it a rigidbody carrying
    // another tag. The tag is read from the body, not from the collider.
    GameObject& loose = world.CreateHierarchy(*world.ActiveScene(), "Loose",
                                              [](GameObject& o) { o.AddComponent<BoxCollider>(); });
    GameObject& other = world.CreateHierarchy(*world.ActiveScene(), "Crate", [](GameObject& o) {
        o.AddComponent<Rigidbody>().SetTag("Crate");
        o.AddComponent<BoxCollider>();
    });
    Track(0).CheckpointTriggers()[0]->OnTriggerEnter(*loose.GetComponent<Collider>());
    Track(0).CheckpointTriggers()[0]->OnTriggerEnter(*other.GetComponent<Collider>());
    EXPECT_THAT(Achieved(0), ElementsAre(false, false, false));
    EXPECT_FALSE(Offer().CanRevive());

    Pass(1, 2);
    EXPECT_THAT(Achieved(1), ElementsAre(false, false, true));
    EXPECT_FALSE(Offer().CanRevive()) << "only track 0's checkpoints count";
    // Checkpoint 1 counts although checkpoint 0 was never reached, so passing them in order is not
    // required.
    Pass(0, 1);
    EXPECT_TRUE(Offer().CanRevive());
}

TEST_F(RevivalTest, ALossBeforeAnyCheckpointOffersNoRevivalAndTheRetryTakesTheMoneyBack) {
    Session().Add(30);
    EXPECT_EQ(Balance(), 130);
    GameEvents::OnLost();
    Pass(0, 0); // the wreck rolls on through a checkpoint: the attempt is decided
    EXPECT_FALSE(Offer().CanRevive());
    // Without a checkpoint this must change nothing. A revival that went ahead would take back the
    // 30 and leave 100.
    Offer().Revive();
    EXPECT_EQ(Balance(), 130) << "no revival without a checkpoint";

    // The retry takes back the attempt's 30, so 130 returns to 100, and the vehicle starts from
    // its original place again.
    Offer().Retry();
    Frame();
    EXPECT_EQ(Balance(), 100);
    EXPECT_EQ(Session().Value(), 0) << "a new attempt";
    ExpectAt(Body(0).PrimaryPosition(), {0, 0, 5});
    EXPECT_FALSE(Offer().CanRevive());
}

TEST_F(RevivalTest, ARevivalStartsAtTheLastCheckpointWithTheAttemptsMoneyAndPieces) {
    Session().Add(30);
    Global<ConstructionCollectionModel>().Collect(4);
    Global<ConstructionCollectionModel>().Collect(7);
    Pass(0, 0);
    Pass(0, 1);
    GameEvents::OnLost();
    ASSERT_TRUE(Offer().CanRevive());

    // The 30 leaves the balance at once and comes back only when the revived level starts: 130,
    // then 100, then 130.
    Offer().Revive();
    EXPECT_EQ(Balance(), 100) << "taken back until the revived start";
    Frame(); // the reload and the loader's start
    // The reload made new bodies without the tag, and the later Pass would be ignored without it.
    TagBodies();
    EXPECT_EQ(Balance(), 130);
    EXPECT_EQ(Session().Value(), 30);
    EXPECT_THAT(Global<ConstructionCollectionModel>().GetCollectedPiecesCopy(), ElementsAre(4, 7));
    for (int slot = 0; slot < 2; ++slot) {
        SCOPED_TRACE(slot);
        // Both slots start at track 0's checkpoint 1, at z 40, each in its own lane: x is 0 for
        // slot 0 and 10 for slot 1, which passed no checkpoint itself.
        ExpectAt(Body(slot).PrimaryPosition(), {10.0f * slot, 0, 40});
    }
    EXPECT_THAT(Achieved(0), ElementsAre(true, true, false));
    EXPECT_TRUE(Offer().CanRevive()) << "a second loss offers the revival again";

    Frame(); // the race starts by itself and uses the dump up
    EXPECT_TRUE(Loader().IsActivated());
    CheckpointDump left;
    EXPECT_FALSE(Global<GlobalCheckpointManager>().TryGetCheckpointDump(0, left));

    Pass(0, 2);
    GameEvents::OnLost();
    Offer().Revive();
    Frame();
    // The second revival takes back and returns the same 30. Counting the carried money twice
    // would give 160.
    EXPECT_EQ(Balance(), 130) << "the revived attempt's money, once";
    ExpectAt(Body(0).PrimaryPosition(), {0, 0, 60});
}

TEST_F(RevivalTest, RestoredCheckpointsAreForcedAndReachedOnesAreNot) {
    std::vector<std::string> seen;
    // The slot is captured by value because the handlers outlive this call, while the list they
    // fill belongs to the test.
    auto record = [&](int slot) {
        for (const Ref<CheckpointTrigger>& trigger : Track(slot).CheckpointTriggers())
            trigger->Achieved().Add(
                {this, &seen, [&seen, slot](CheckpointTrigger& t, const AchievementArgs& args) {
                     seen.push_back(std::to_string(slot) + ":" + std::to_string(t.Index()) +
                                    (args.Forced ? " forced" : " driven"));
                 }});
    };
    record(0);
    Pass(0, 0);
    Pass(0, 0); // achieved once
    Track(0).CheckpointTriggers()[1]->MakeAchieved();
    // Already achieved, so forcing it raises no event. Of the four calls only the first for each
    // checkpoint is recorded.
    Track(0).CheckpointTriggers()[0]->MakeAchieved();
    EXPECT_THAT(seen, ElementsAre("0:0 driven", "0:1 forced"));

    // The dump must be handed over before the reload, since the next start is what reads it. One
    // at checkpoint 1 restores checkpoints 0 and 1.
    Global<GlobalCheckpointManager>().NextTimeStartFromCheckpoint(DumpAt(0, 1));
    Loader().Reload();
    Frame();
    EXPECT_THAT(Achieved(0), ElementsAre(true, true, false));
    EXPECT_THAT(Achieved(1), ElementsAre(false, false, false)) << "only track 0's are restored";
}

} // namespace
} // namespace rl::test
