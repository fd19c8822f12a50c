/*
 * Calls RunKvCommand directly, without starting a program, and compares its exit code and the
 * exact text on its two output streams. Each call opens with nothing but a data folder, so the
 * commands of one test share state only through the SQLite store on disk: a Get or List shows what
 * an earlier Set really saved. Some tests also change that store with raw SQL, which needs a Set
 * first so that the file and its kv table exist. The codes told apart are 0 for success, 1 for a
 * command that could not be carried out and 2 for a value that does not fit the type asked for.
 */
#include "app/kv_command.h"
#include "engine/storage/sqlite_key_value_store.h"
#include "tests/engine/storage/storage_test_support.h"

#include <gtest/gtest.h>

#include <sstream>

namespace rl {
namespace {

using Verb = KvCommand::Verb;
using ValueType = KvCommand::ValueType;

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

class KvCommandTest : public ::testing::Test {
protected:
    Outcome Run(const KvCommand& command) { return RunIn(dir.Path(), command); }

    // Takes the folder as an argument so that tests can aim at one that does not exist or cannot
    // be used; Run is the same with the test's own folder.
    static Outcome RunIn(const std::filesystem::path& dataDir, const KvCommand& command) {
        std::ostringstream out;
        std::ostringstream err;
        const int code = RunKvCommand(command, dataDir, out, err);
        return {code, out.str(), err.str()};
    }

    test::TempDir dir;
};

TEST_F(KvCommandTest, SetParsesTheValueAsAskedAndGetShowsIt) {
    struct Case {
        const char* value;
        ValueType type;
        const char* shown;
        const char* typeName;
    };
    // Auto tries int, then float, then keeps the text. An exponent makes 1e3 a float, shown as
    // 1000; 0.1 must come back as typed, not with the digits of its nearest float. The whole text
    // has to be a finite number, so 12abc, a leading space, inf and nan stay strings.
    const Case cases[] = {
        {"42", ValueType::Auto, "42", "int"},
        {"-2147483648", ValueType::Auto, "-2147483648", "int"},
        {"2.5", ValueType::Auto, "2.5", "float"},
        {"0.1", ValueType::Auto, "0.1", "float"},
        {"1e3", ValueType::Auto, "1000", "float"},
        {"Ridge Pass", ValueType::Auto, "Ridge Pass", "string"},
        {"12abc", ValueType::Auto, "12abc", "string"},
        {" 42", ValueType::Auto, " 42", "string"},
        {"inf", ValueType::Auto, "inf", "string"},
        {"nan", ValueType::Auto, "nan", "string"},
        {"", ValueType::Auto, "", "string"},
        {"42", ValueType::String, "42", "string"},
        {"42", ValueType::Float, "42", "float"},
        {"-7", ValueType::Int, "-7", "int"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.value + "' as " + c.typeName);
        // Every case writes the same key, so each Set must replace both the value and the type
        // left by the case before; the List below expects a single row.
        const Outcome set = Run({Verb::Set, "k", c.value, c.type});
        EXPECT_EQ(set.code, 0) << set.err;
        EXPECT_EQ(set.out, std::string("set k = ") + c.shown + " (" + c.typeName + ")\n");

        const Outcome get = Run({Verb::Get, "k", "", ValueType::Auto});
        EXPECT_EQ(get.code, 0) << get.err;
        EXPECT_EQ(get.out, std::string(c.shown) + "\n");

        const Outcome list = Run({Verb::List, "", "", ValueType::Auto});
        EXPECT_EQ(list.out, std::string("k\t") + c.typeName + "\t" + c.shown + "\n");
    }
}

TEST_F(KvCommandTest, AValueThatIsNotTheAskedTypeIsAUsageError) {
    struct Case {
        const char* value;
        ValueType type;
    };
    // 2147483648 is one above the largest 32-bit int, and 1e40 is beyond the largest float, about
    // 3.4e38. The empty text, inf and nan are accepted as strings under Auto but refused once a
    // number is asked for.
    const Case cases[] = {
        {"2.5", ValueType::Int},   {"2147483648", ValueType::Int}, {"abc", ValueType::Int},
        {"", ValueType::Int},      {"abc", ValueType::Float},      {"1e40", ValueType::Float},
        {"nan", ValueType::Float}, {"inf", ValueType::Float},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const Outcome set = Run({Verb::Set, "k", c.value, c.type});
        EXPECT_EQ(set.code, 2);
        EXPECT_EQ(set.out, "");
        EXPECT_NE(set.err.find(std::string("'") + c.value + "'"), std::string::npos) << set.err;
    }
    // Checked after all the cases, so it fails if even one of them opened a store for writing.
    EXPECT_FALSE(std::filesystem::exists(SqliteKeyValueStore::DefaultPath(dir.Path())))
        << "a value that does not parse must not create a store";
}

TEST_F(KvCommandTest, ListShowsEveryEntryInKeyOrder) {
    // Set in an order that is not the key order, so a list in order of insertion would fail.
    ASSERT_EQ(Run({Verb::Set, "volume", "0.75", ValueType::Auto}).code, 0);
    ASSERT_EQ(Run({Verb::Set, "car", "Coupe", ValueType::Auto}).code, 0);
    ASSERT_EQ(Run({Verb::Set, "level", "3", ValueType::Auto}).code, 0);

    const Outcome list = Run({Verb::List, "", "", ValueType::Auto});
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.out, "car\tstring\tCoupe\nlevel\tint\t3\nvolume\tfloat\t0.75\n");
}

// The command shows what is stored even where the game's getters would refuse it.
TEST_F(KvCommandTest, ValuesFromOtherProgramsShowAsStored) {
    // Makes the store and its kv table, which the INSERT below relies on.
    ASSERT_EQ(Run({Verb::Set, "level", "3", ValueType::Auto}).code, 0);
    // 9007199254740993 is 2^53 + 1, which a double would round to ...992, so it must be printed as
    // a 64-bit integer. 1e300 is too large for a float. The blob under 'raw' has no row in the
    // expected list, and the list still succeeds.
    test::ExecSql(SqliteKeyValueStore::DefaultPath(dir.Path()),
                  "INSERT INTO kv VALUES ('big', 9007199254740993), ('huge', 1e300), ('tenth', 0.1), "
                  "('raw', x'00')");

    const Outcome list = Run({Verb::List, "", "", ValueType::Auto});
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.out,
              "big\tint\t9007199254740993\nhuge\tfloat\t1e+300\nlevel\tint\t3\ntenth\tfloat\t0.1\n");
    EXPECT_EQ(Run({Verb::Get, "big", "", ValueType::Auto}).out, "9007199254740993\n");
}

TEST_F(KvCommandTest, GetOfAMissingKeyFails) {
    const Outcome get = Run({Verb::Get, "nope", "", ValueType::Auto});
    EXPECT_EQ(get.code, 1);
    EXPECT_EQ(get.out, "");
    EXPECT_EQ(get.err, "no such key: nope\n");
}

TEST_F(KvCommandTest, DeleteRemovesTheKey) {
    ASSERT_EQ(Run({Verb::Set, "level", "3", ValueType::Auto}).code, 0);
    const Outcome deleted = Run({Verb::Delete, "level", "", ValueType::Auto});
    EXPECT_EQ(deleted.code, 0);
    EXPECT_EQ(deleted.out, "deleted level\n");
    // Asks the store again, since the message alone would not prove that the key is gone.
    EXPECT_EQ(Run({Verb::Get, "level", "", ValueType::Auto}).code, 1);
}

TEST_F(KvCommandTest, ReadsOfAStoreNeverMadeFindNoKeyAndMakeNothing) {
    // Two missing levels: checking the upper one at the end shows that neither was made.
    const std::filesystem::path data = dir.Path() / "fresh" / "data";
    const Outcome list = RunIn(data, {Verb::List, "", "", ValueType::Auto});
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.out, "");
    const Outcome get = RunIn(data, {Verb::Get, "level", "", ValueType::Auto});
    EXPECT_EQ(get.code, 1);
    EXPECT_EQ(get.err, "no such key: level\n");
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "fresh"));
}

TEST_F(KvCommandTest, NothingIsConfirmedThatIsNotStored) {
    // With a plain file where the data folder should be, no store can be opened or created. Even
    // List must fail here, unlike on a folder that is merely absent, where it succeeds with no
    // rows.
    test::WriteFile(dir.Path() / "a-file", "not a folder");
    const std::filesystem::path unusable = dir.Path() / "a-file";
    for (Verb verb : {Verb::List, Verb::Get, Verb::Set, Verb::Delete}) {
        SCOPED_TRACE(static_cast<int>(verb));
        const Outcome outcome = RunIn(unusable, {verb, "level", "3", ValueType::Auto});
        EXPECT_EQ(outcome.code, 1);
        EXPECT_EQ(outcome.out, "");
        EXPECT_NE(outcome.err, "");
    }

    ASSERT_EQ(Run({Verb::Set, "level", "3", ValueType::Auto}).code, 0);
    // Now the store opens but refuses the write. The trigger is added after the first Set, which
    // it would otherwise have blocked, and it fires on inserts, so replacing an existing key has
    // to go through one too.
    test::ExecSql(SqliteKeyValueStore::DefaultPath(dir.Path()),
                  "CREATE TRIGGER refuse BEFORE INSERT ON kv BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const Outcome refused = Run({Verb::Set, "level", "4", ValueType::Auto});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.out, "");
    // The refused write must leave the old 3 in place, neither replaced nor removed.
    EXPECT_EQ(Run({Verb::Get, "level", "", ValueType::Auto}).out, "3\n");
}

} // namespace
} // namespace rl
