// Skins earned by reaching their levels are claimed when the game scene starts: only those marked
// as unlocked on levels, only once their level is passed, each once, and the newest becomes active.
// Claiming a type's first earned skin owns the type, which is how a level's expected type arrives.

#include "game/store/level_skin_claimer.h"
#include "tests/game/store/skin_storage_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace rl::test {
namespace {

class LevelSkinClaimerTest : public SkinStorageTest {
protected:
    // A type whose skins are earned on levels where `levels` says so (-1: bought, never earned).
    CarConfig& MakeEarnedCar(const std::string& id, const std::vector<int>& levels) {
        std::vector<int> unlocking;
        for (int level : levels)
            unlocking.push_back(level < 0 ? 0 : level);
        CarConfig& car = MakeCar(id, unlocking);
        for (std::size_t i = 0; i < levels.size(); ++i)
            car.Skins()[i].UnlockedOnLevels = levels[i] >= 0;
        return car;
    }

    LevelSkinClaimer& MakeClaimer(CarsDataContainer& storage) {
        CarConfigList& list = world.CreateAsset<CarConfigList>("list.json");
        SetDesignerField(list, "_carConfigs",
                         std::vector<Ref<CarConfig>>{RefTo(truck), RefTo(wheels), RefTo(moto)});
        LevelSkinClaimer* claimer = nullptr;
        Build("claimer", [&](GameObject& object) {
            claimer = &object.AddComponent<LevelSkinClaimer>([&](LevelSkinClaimer& made) {
                made.Construct(RefTo(list), Ref<ICarSkinStorage>(&storage, storage.Id()),
                               Ref<INextLevelIndexProvider>(progress, progress->Id()));
            });
        });
        return *claimer;
    }

    CarConfig& truck = MakeEarnedCar("truck", {-1, 3});
    CarConfig& wheels = MakeEarnedCar("wheels", {1, 5});
    CarConfig& moto = MakeEarnedCar("moto", {-1, -1}); // bought only
};

TEST_F(LevelSkinClaimerTest, ASkinIsClaimedOnceItsLevelIsPassedAndOnlyIfItIsEarnedOnLevels) {
    struct Case {
        int nextLevelIndex;
        std::vector<CarSkinData> owned; // after the claim, in the order they were claimed
    };
    const Case cases[] = {
        {0, {{"truck", 0}}},                              // nothing passed yet
        {1, {{"truck", 0}}},                              // level index 1 not passed yet
        {2, {{"truck", 0}, {"wheels", 0}}},               // level index 1 passed
        {4, {{"truck", 0}, {"truck", 1}, {"wheels", 0}}}, // level index 3 too
        {6, {{"truck", 0}, {"truck", 1}, {"wheels", 0}, {"wheels", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nextLevelIndex);
        stored = {};
        store.SetInt(PrefsLevelProgress::kKey, c.nextLevelIndex);
        CarsDataContainer& storage = MakeStorage(truck);
        ASSERT_TRUE(storage.IsOwned(&truck)); // the default type's entry comes first
        LevelSkinClaimer& claimer = MakeClaimer(storage);
        world.Step(0.016); // Start claims
        EXPECT_EQ(storage.Model().OwnedSkins, c.owned);
        EXPECT_EQ(claimer.ClaimEarnedSkins(), 0); // a second start claims nothing more
    }
}

TEST_F(LevelSkinClaimerTest, TheNewestClaimedSkinOfATypeBecomesItsActiveOne) {
    store.SetInt(PrefsLevelProgress::kKey, 6);
    CarsDataContainer& storage = MakeStorage(truck);
    MakeClaimer(storage);
    world.Step(0.016);
    EXPECT_EQ(storage.GetActiveSkinIndex(&wheels), 1);
    EXPECT_EQ(storage.GetActiveSkinIndex(&truck), 1);
    EXPECT_FALSE(storage.IsOwned(&moto)); // bought skins are never claimed
}

} // namespace
} // namespace rl::test
