// The stored level index and the template each index plays.

#include "game/levels/level_sequence.h"
#include "game/levels/level_utils.h"
#include "game/levels/prefs_level_progress.h"
#include "platform/key_value_store.h"
#include "tests/support/argument_errors.h"
#include "tests/support/log_capture.h"
#include "tests/support/world_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace rl::test {
namespace {

// Checks how a level index kept in the key-value store turns into the template played, the number
// shown and the index after a pass. The tests build a progress component and a sequence whose
// paths carry their entry numbers, then compare the results of LevelUtils with those paths. The
// index counts up to the largest int, the template is the index modulo the entry count, and the
// number shown is the index plus one. Tests that need a damaged value write it straight into the
// shared store, because the component's setter refuses negatives.
class LevelProgressTest : public WorldTest {
protected:
    // Entry i gets the path "levels/i", so an expected path names the chosen entry. A count of 0
    // gives a sequence with no entries.
    LevelSequence& MakeSequence(int count) {
        auto& sequence = world.CreateAsset<LevelSequence>("sequence of " + std::to_string(count));
        for (int i = 0; i < count; ++i)
            sequence.LevelTemplates().push_back({"levels/" + std::to_string(i)});
        return sequence;
    }

    // Each call builds another object with its own component. They all work on the fixture's one
    // store, which is what lets two instances be compared.
    PrefsLevelProgress& NewProgress() {
        return Build("Progress", [](GameObject&) {}).AddComponent<PrefsLevelProgress>();
    }

    // The index is 64 bits wide so that a caller can ask for the entry after the largest int.
    static std::string TemplateOf(const LevelSequence& sequence, std::int64_t index) {
        return LevelUtils::GetLevelTemplate(&sequence, index).path;
    }
};

TEST_F(LevelProgressTest, AFreshInstallPlaysTheFirstLevelAsNumberOne) {
    PrefsLevelProgress& progress = NewProgress();
    LevelSequence& sequence = MakeSequence(3);
    // Nothing has been written to the store yet, so a missing key has to read as index 0.
    EXPECT_EQ(progress.NextLevelIndex(), 0);
    EXPECT_EQ(LevelUtils::GetNextLevelTemplate(&sequence, &progress).path, "levels/0");
    EXPECT_EQ(LevelUtils::LevelNumber(progress.NextLevelIndex()), 1);
}

TEST_F(LevelProgressTest, TemplatesWrapWhileTheIndexKeepsCounting) {
    struct Case {
        int count;
        int index;
        const char* expected;
    };
    // The rows cover the last entry, the first wrap and a single entry: 29 stays 29, 31 % 30 gives
    // 1, and 7 % 1 gives 0.
    const Case cases[] = {
        {30, 0, "levels/0"},  {30, 29, "levels/29"}, {30, 30, "levels/0"},
        {30, 31, "levels/1"}, {1, 0, "levels/0"},    {1, 7, "levels/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " entries, index " + std::to_string(c.index));
        EXPECT_EQ(TemplateOf(MakeSequence(c.count), c.index), c.expected);
    }
}

TEST_F(LevelProgressTest, PassingTheLastEntryStartsOverAndPreloadsTheSecond) {
    PrefsLevelProgress& progress = NewProgress();
    LevelSequence& sequence = MakeSequence(4);
    for (int i = 0; i < 4; ++i)
        progress.OnPassed();
    // Four passes over four entries leave 4, not 0. The wrap happens only when a template is
    // chosen: 4 % 4 plays entry 0, 5 % 4 preloads entry 1, and the number shown goes on to 5.
    EXPECT_EQ(progress.NextLevelIndex(), 4);
    EXPECT_EQ(LevelUtils::GetNextLevelTemplate(&sequence, &progress).path, "levels/0");
    EXPECT_EQ(TemplateOf(sequence, progress.NextLevelIndex() + 1), "levels/1");
    EXPECT_EQ(LevelUtils::LevelNumber(progress.NextLevelIndex()), 5);
}

TEST_F(LevelProgressTest, EveryInstanceReadsTheStoreAndPassingTwiceAdvancesTwice) {
    PrefsLevelProgress& first = NewProgress();
    PrefsLevelProgress& second = NewProgress();
    // Passing has no guard against a repeated call: each one adds 1 to the stored value.
    first.OnPassed();
    first.OnPassed();
    // The second component was never told of the passes, so an index cached per instance would
    // fail here.
    EXPECT_EQ(second.NextLevelIndex(), 2);
    EXPECT_EQ(store.GetInt(PrefsLevelProgress::kKey), 2);
}

TEST_F(LevelProgressTest, ACheatJumpPlaysThatEntryAndShowsItsNumber) {
    PrefsLevelProgress& progress = NewProgress();
    LevelSequence& sequence = MakeSequence(3);
    // Index 4 lies beyond the three entries and is stored as given: 4 % 3 plays entry 1, while the
    // number shown is 5, not 2.
    progress.SetNextLevelIndex(4);
    EXPECT_EQ(LevelUtils::GetNextLevelTemplate(&sequence, &progress).path, "levels/1");
    EXPECT_EQ(LevelUtils::LevelNumber(progress.NextLevelIndex()), 5);
    progress.SetNextLevelIndex(0); // smaller values are allowed
    EXPECT_EQ(progress.NextLevelIndex(), 0);
}

TEST_F(LevelProgressTest, ANegativeIndexIsNeverStoredAndAStoredOneReadsAsZero) {
    PrefsLevelProgress& progress = NewProgress();
    // A valid value goes in first, so that the check after the refusal can tell an untouched store
    // from an overwritten one.
    progress.SetNextLevelIndex(6);
    try {
        progress.SetNextLevelIndex(-1);
        FAIL() << "expected a refusal";
    } catch (const ArgumentOutOfRangeError& e) {
        EXPECT_EQ(e.ParamName(), "levelIndex");
    }
    EXPECT_EQ(store.GetInt(PrefsLevelProgress::kKey), 6);

    LogCapture log;
    store.SetInt(PrefsLevelProgress::kKey, -3);
    EXPECT_EQ(progress.NextLevelIndex(), 0);
    EXPECT_TRUE(log.Contains("stored level index -3 is negative"));
    // Passing counts on from the 0 that was read, not from the stored -3, so the result is 1 and
    // the store is repaired.
    progress.OnPassed();
    EXPECT_EQ(progress.NextLevelIndex(), 1);
}

// The index is read at every level event: a damaged store is reported once in the run, not at
// each of them, and every read still plays from the first level.
TEST_F(LevelProgressTest, AStoredNegativeIndexIsReportedOncePerRunHoweverOftenItIsRead) {
    PrefsLevelProgress& progress = NewProgress();
    LogCapture log;
    store.SetInt(PrefsLevelProgress::kKey, -3);
    for (int read = 0; read < 5; ++read)
        EXPECT_EQ(progress.NextLevelIndex(), 0);
    EXPECT_EQ(LevelUtils::GetNextLevelTemplate(&MakeSequence(3), &progress).path, "levels/0");
    // A different negative value shows that the single report holds for the run, not for each
    // value.
    store.SetInt(PrefsLevelProgress::kKey, -7); // damaged again later in the same run
    EXPECT_EQ(progress.NextLevelIndex(), 0);
    // ElementsAre with one matcher demands exactly one warning, so a second one for -7 would fail.
    EXPECT_THAT(log.LinesAt("warning"),
                ::testing::ElementsAre(::testing::HasSubstr("stored level index -3 is negative")));
}

TEST_F(LevelProgressTest, TheLargestIndexDoesNotOverflow) {
    PrefsLevelProgress& progress = NewProgress();
    progress.SetNextLevelIndex(std::numeric_limits<int>::max());
    // At the top of the range passing leaves the index where it is, since adding 1 would overflow
    // an int.
    progress.OnPassed();
    EXPECT_EQ(progress.NextLevelIndex(), std::numeric_limits<int>::max());
}

// Everything derived from the stored index (the number shown, the template played, the one to
// preload next, the index after passing) at the ends of its range.
TEST_F(LevelProgressTest, NumbersAndTemplatesDerivedFromTheStoredIndexNeverOverflow) {
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        int stored;
        int index;
        // Needs 64 bits: the number for the largest index is 2147483648, one more than an int
        // holds.
        std::int64_t number;
        const char* plays;
        const char* preloads;
        int afterPassing;
        const char* readWarning; // on the first read of the stored value
        const char* passWarning; // once, where passing cannot write
    };
    // With three entries, 2147483646 % 3 is 0 and 2147483647 % 3 is 1, which gives the templates
    // of the two top rows. Keep to one negative row: a later one would log no warning, as the
    // report comes once per run.
    const Case cases[] = {
        {0, 0, 1, "levels/0", "levels/1", 1, nullptr, nullptr},
        {1, 1, 2, "levels/1", "levels/2", 2, nullptr, nullptr},
        {kMax - 1, kMax - 1, 2147483647, "levels/0", "levels/1", kMax, nullptr, nullptr},
        {kMax, kMax, 2147483648, "levels/1", "levels/2", kMax, nullptr,
         "at its largest value and cannot move on"},
        {-5, 0, 1, "levels/0", "levels/1", 1, "stored level index -5 is negative", nullptr},
    };
    PrefsLevelProgress& progress = NewProgress();
    const LevelSequence& sequence = MakeSequence(3);
    // The warnings logged, each matched by one of `expected` (the null ones are left out).
    const auto expectWarnings = [](const LogCapture& log, std::initializer_list<const char*> expected) {
        std::vector<::testing::Matcher<std::string>> matchers;
        for (const char* warning : expected)
            if (warning) matchers.push_back(::testing::HasSubstr(warning));
        // When every expected warning is null the matcher list is empty, and the log must then
        // hold no warning at all.
        EXPECT_THAT(log.LinesAt("warning"), ::testing::ElementsAreArray(matchers));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        store.SetInt(PrefsLevelProgress::kKey, c.stored);
        {
            // The block ends this capture before the next begins, so the warnings of reading and
            // of passing are checked apart.
            LogCapture log;
            const int index = progress.NextLevelIndex();
            EXPECT_EQ(index, c.index);
            EXPECT_EQ(LevelUtils::LevelNumber(index), c.number);
            EXPECT_EQ(TemplateOf(sequence, index), c.plays);
            // Widened before the addition, because adding 1 to the largest int would overflow.
            EXPECT_EQ(TemplateOf(sequence, std::int64_t{index} + 1), c.preloads);
            expectWarnings(log, {c.readWarning});
        }
        LogCapture log;
        progress.OnPassed(); // reads the stored value again, already reported
        expectWarnings(log, {c.passWarning});
        EXPECT_EQ(store.GetInt(PrefsLevelProgress::kKey), c.afterPassing);
    }
}

TEST_F(LevelProgressTest, BadSequencesAndArgumentsAreRefused) {
    LevelSequence& empty = MakeSequence(0);
    PrefsLevelProgress& progress = NewProgress();
    try {
        // An empty sequence has no entry to wrap to, so the lookup refuses the index instead of
        // taking a remainder by zero.
        LevelUtils::GetNextLevelTemplate(&empty, &progress);
        FAIL() << "expected an error";
    } catch (const ArgumentOutOfRangeError& e) {
        EXPECT_EQ(e.ParamName(), "index");
    }
    // Direct indexing does not wrap as LevelUtils does: with two entries only 0 and 1 are
    // accepted.
    EXPECT_THROW(MakeSequence(2)[2], ArgumentOutOfRangeError);
    EXPECT_THROW(MakeSequence(2)[-1], ArgumentOutOfRangeError);
    auto nullName = [](auto&& call) { return NullArgumentName(call); };
    EXPECT_EQ(nullName([&] { LevelUtils::GetNextLevelTemplate(nullptr, &progress); }), "levelSequence");
    // The sequence is empty as well, so this also fixes the order of the checks: the null provider
    // is reported before the missing entries.
    EXPECT_EQ(nullName([&] { LevelUtils::GetNextLevelTemplate(&empty, nullptr); }), "nextLevelIndexProvider");
    EXPECT_EQ(nullName([] { LevelUtils::GetLevelTemplate(nullptr, 0); }), "levelSequence");
}

} // namespace
} // namespace rl::test
