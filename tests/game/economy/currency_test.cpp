// The balance in the key-value store, the attempt's session amount that credits it, and the level
// completion reward.

#include "engine/storage/sqlite_key_value_store.h"
#include "game/economy/level_completed_reward.h"
#include "game/economy/prefs_currency_storage.h"
#include "game/economy/session_currency_storage.h"
#include "tests/game/frame/entities/designer_field.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace rl::test {
namespace {

using ::testing::ElementsAre;

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

// Sets up a balance over the fixture's store and one session that credits it, with both writing
// their changes into one list so that tests can compare their order.
class CurrencyTest : public WorldTest {
protected:
    CurrencyTest() {
        // The handler reads the store and not the balance object, so "balance 105" shows that the
        // value had been written by the time the event was raised.
        balance.ValueChanged().Add(
            {this, &events,
             [this] { events.push_back("balance " + std::to_string(store.GetInt("Currency"))); }});
        session = &NewAttempt();
        session->ValueChanged().Add(
            {this, &events, [this] { events.push_back("session " + std::to_string(session->Value())); }});
    }

    // A game scene's session amount, as a new attempt starts it.
    SessionCurrencyStorage& NewAttempt() {
        return *Build("attempt", [&](GameObject& o) {
                    o.AddComponent<SessionCurrencyStorage>(
                        [&](SessionCurrencyStorage& s) { s.Construct(RefTo<ICurrencyStorage>(balance)); });
                }).GetComponent<SessionCurrencyStorage>();
    }

    PrefsCurrencyStorage balance{store};
    SessionCurrencyStorage* session = nullptr;
    std::vector<std::string> events;
};

TEST_F(CurrencyTest, AFreshStoreReadsZeroAndAnUnchangedValueWritesNothing) {
    EXPECT_EQ(balance.Value(), 0);
    balance.SetValue(0);
    // An absent key reads as 0, so setting 0 changes nothing and the key is not created. Setting 7
    // twice likewise gives one event.
    EXPECT_FALSE(store.HasKey("Currency")) << "a no-op write";
    balance.SetValue(7);
    balance.SetValue(7);
    EXPECT_THAT(events, ElementsAre("balance 7"));
}

TEST_F(CurrencyTest, SpendingChargesOnlyWhatTheBalanceCoversAndNeverANegativeAmount) {
    struct Case {
        int balance;
        int amount;
        bool spent;
        int left;
    };
    // A negative amount is refused before any arithmetic: spending -10 would otherwise raise 50 to
    // 60, and 0 - kMin does not fit an int. Spending 0 succeeds but changes nothing, so it raises
    // no event.
    const Case cases[] = {
        {50, 50, true, 0},    {50, 49, true, 1},   {49, 50, false, 49},   {50, 0, true, 50},
        {50, -10, false, 50}, {0, kMin, false, 0}, {kMax, kMax, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " - " + std::to_string(c.amount));
        balance.SetValue(c.balance);
        // Setting the starting balance can raise an event itself, so the list is emptied before
        // the spending is measured.
        events.clear();
        EXPECT_EQ(balance.TrySpend(c.amount), c.spent);
        EXPECT_EQ(balance.Value(), c.left);
        EXPECT_EQ(events.size(), c.left == c.balance ? 0u : 1u) << "an event only for a change";
    }
}

TEST_F(CurrencyTest, EarningCreditsTheBalanceFirstThenRaisesTheSessionsEvent) {
    balance.SetValue(100);
    events.clear();
    session->Add(5);
    EXPECT_EQ(balance.Value(), 105);
    EXPECT_EQ(session->Value(), 5);
    EXPECT_THAT(events, ElementsAre("balance 105", "session 5"));
}

TEST_F(CurrencyTest, SumsStopAtThe32BitBoundsAndTakingBackRemovesOnlyWhatWasCredited) {
    struct Case {
        int balance;
        std::vector<int> adds;
        int balanceAfter;
        int sessionAfter;
        int balanceTakenBack;
    };
    // At kMax - 5 an Add of 100 credits only 5: the session shows 100, yet taking back removes 5.
    // The result does not go below 0, so both rows that start negative end at 0 and not at their
    // starting value.
    const Case cases[] = {
        {100, {5, 25}, 130, 30, 100},
        {20, {30}, 50, 30, 20},
        {kMax - 5, {100}, kMax, 100, kMax - 5},
        {kMax, {1}, kMax, 1, kMax},
        {0, {kMax, kMax}, kMax, kMax, 0},
        {kMin + 1, {-5}, kMin, -5, 0},
        {-3, {}, -3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        // A new attempt per row starts with nothing credited, so taking back cannot include
        // amounts from an earlier row.
        SessionCurrencyStorage& attempt = NewAttempt();
        balance.SetValue(c.balance);
        for (int amount : c.adds)
            attempt.Add(amount);
        EXPECT_EQ(balance.Value(), c.balanceAfter);
        EXPECT_EQ(attempt.Value(), c.sessionAfter);
        attempt.TakeBackFromBalance();
        EXPECT_EQ(balance.Value(), c.balanceTakenBack);
        // The first call also clears what was credited. In the first row it takes 130 back to 100,
        // and the second call must leave 100, not 70.
        attempt.TakeBackFromBalance();
        EXPECT_EQ(balance.Value(), c.balanceTakenBack) << "taken back once";
    }
}

TEST_F(CurrencyTest, TheCompletionRewardIsPaidThroughTheSessionAmount) {
    struct Case {
        const char* name;
        std::optional<int> reward;
        int paid;
    };
    // Without a value the designer field is left alone, so the first row checks the component's
    // built-in reward of 20.
    const Case cases[] = {{"default", std::nullopt, 20}, {"designer-set", 35, 35}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The session and the balance carry over between rows: the second starts at 20 and ends at
        // 55. The checks therefore compare with the amounts read just before the grant.
        const int balanceBefore = balance.Value();
        const int sessionBefore = session->Value();
        LevelCompletedReward& reward =
            *Build("reward", [&](GameObject& o) {
                 o.AddComponent<LevelCompletedReward>([&](LevelCompletedReward& r) {
                     r.Construct(RefTo<ISessionCurrencyStorage>(*session));
                     if (c.reward) SetDesignerField(r, "_levelReward", *c.reward);
                 });
             }).GetComponent<LevelCompletedReward>();
        reward.Grant();
        EXPECT_EQ(balance.Value(), balanceBefore + c.paid);
        EXPECT_EQ(session->Value(), sessionBefore + c.paid);
    }
}

TEST(CurrencyStore, TheBalanceSurvivesARestart) {
    // Declared first so that it is destroyed last, after the reopened store that uses a file in
    // it.
    TempDir folder;
    const auto path = SqliteKeyValueStore::DefaultPath(folder.Path());
    {
        SqliteKeyValueStore store(path);
        PrefsCurrencyStorage balance(store);
        balance.SetValue(120);
        EXPECT_TRUE(balance.TrySpend(45));
    }
    SqliteKeyValueStore reopened(path);
    EXPECT_EQ(PrefsCurrencyStorage(reopened).Value(), 75);
}

} // namespace
} // namespace rl::test
