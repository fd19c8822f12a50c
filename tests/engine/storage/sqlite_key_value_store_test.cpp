// The database store beyond the shared promises: what it keeps across runs, values other programs
// put there, damaged files, folders it cannot use and SQLite failing underneath it.

#include "engine/storage/sqlite_key_value_store.h"
#include "tests/engine/storage/storage_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace rl {
namespace {

// Runs SqliteKeyValueStore on real files, with raw file writes and SQL sent through test::ExecSql
// standing in for damage and for other programs. The fixture only supplies a folder and a path;
// each test opens its own stores, so it can prepare the files first and choose the StoreAccess.
// Many inner blocks exist to close a store before the test reopens the database or inspects the
// folder. Where messages from opening matter, the LogCapture is made before the store.
class SqliteKeyValueStoreTest : public ::testing::Test {
protected:
    test::TempDir dir;
    // Initialised from dir, so it has to stay declared after it.
    std::filesystem::path path = SqliteKeyValueStore::DefaultPath(dir.Path());
};

TEST_F(SqliteKeyValueStoreTest, ValuesSurviveReopening) {
    {
        SqliteKeyValueStore store(path);
        ASSERT_TRUE(store.IsOpen());
        ASSERT_TRUE(store.SetInt("level", 7));
        ASSERT_TRUE(store.SetFloat("volume", 0.25f));
        ASSERT_TRUE(store.SetString("car", "Coupe"));
        // Written and then deleted, to show that a deletion lasts across a reopening too.
        ASSERT_TRUE(store.SetInt("gone", 1));
        ASSERT_TRUE(store.DeleteKey("gone"));
    }
    SqliteKeyValueStore store(path);
    EXPECT_EQ(store.GetInt("level"), 7);
    EXPECT_EQ(store.GetFloat("volume"), 0.25f);
    EXPECT_EQ(store.GetString("car"), "Coupe");
    EXPECT_FALSE(store.HasKey("gone"));
}

// The durability the store promises, asked of its own connection: a weaker setting would pass
// every other test and lose confirmed writes when the machine stops.
TEST_F(SqliteKeyValueStoreTest, RunsInWalModeWithFullSyncs) {
    // The order matters: the Create pass makes the file that the Existing pass needs.
    for (StoreAccess access : {StoreAccess::Create, StoreAccess::Existing}) {
        SCOPED_TRACE(static_cast<int>(access));
        SqliteKeyValueStore store(path, access);
        ASSERT_TRUE(store.IsOpen());
        EXPECT_EQ(store.Pragma("journal_mode"), "wal");
        // 2 is SQLite's FULL, which in WAL mode syncs the log at each commit; NORMAL, 1, leaves
        // recent commits unsynced. The journal mode is kept in the file, but this setting belongs
        // to the connection, so every opening has to set it again.
        EXPECT_EQ(store.Pragma("synchronous"), "2");
    }
}

TEST_F(SqliteKeyValueStoreTest, CreatesMissingFolders) {
    SqliteKeyValueStore store(dir.Path() / "a" / "b" / "prefs.sqlite");
    EXPECT_TRUE(store.IsOpen());
    EXPECT_TRUE(store.SetInt("level", 1));
}

TEST_F(SqliteKeyValueStoreTest, ListsEntriesInKeyOrderWithTheirStorageClass) {
    SqliteKeyValueStore store(path);
    // Written in the order b, c, a, so a list in insertion order would fail.
    ASSERT_TRUE(store.SetString("b", "42"));
    ASSERT_TRUE(store.SetInt("c", -4));
    ASSERT_TRUE(store.SetFloat("a", 1.5f));

    const std::vector<KeyValueEntry> entries = store.List();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, "a");
    // A float comes back as SQLite's 8-byte real. 1.5 is exact in both widths, so plain equality
    // works.
    EXPECT_EQ(entries[0].value, StoredValue(1.5));
    EXPECT_EQ(entries[1].key, "b");
    EXPECT_EQ(entries[1].value, StoredValue(std::string("42")));
    EXPECT_EQ(entries[2].key, "c");
    EXPECT_EQ(entries[2].value, StoredValue(int64_t{-4}));
}

// Values only another program could have written: beyond what the getters can return, or of a
// storage class the store never writes.
TEST_F(SqliteKeyValueStoreTest, ForeignValuesGiveTheDefaultAndAWarning) {
    // sqlValue is pasted into the statement as an SQL literal; logged is the text the warning has
    // to contain.
    struct Case {
        const char* sqlValue;
        const char* logged;
    };
    // The integers lie one step outside int32_t at either end, 1e300 is far above the largest
    // float, about 3.4e38, and a blob suits no getter.
    const Case cases[] = {
        {"2147483648", "2147483648"},
        {"-2147483649", "-2147483649"},
        {"1e300", "1e+300"},
        {"x'00ff'", "type blob"},
    };
    SqliteKeyValueStore store(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sqlValue);
        // Written over a second connection while the store is open, so the store has to look at
        // the database again to see it. OR REPLACE is needed because each case reuses the key
        // 'odd'.
        test::ExecSql(path, std::string("INSERT OR REPLACE INTO kv VALUES ('odd', ") + c.sqlValue + ")");
        test::LogCapture log;
        EXPECT_EQ(store.GetInt("odd", -5), -5);
        EXPECT_EQ(store.GetFloat("odd", -5.0f), -5.0f);
        EXPECT_EQ(store.GetString("odd", "fallback"), "fallback");
        EXPECT_TRUE(test::Logged(log, "warning", {"'odd'", c.logged})) << test::AllLines(log);
        // The key exists even though no getter can return its value.
        EXPECT_TRUE(store.HasKey("odd"));
    }
}

TEST_F(SqliteKeyValueStoreTest, ValuesInRangeWrittenByOthersRead) {
    SqliteKeyValueStore store(path);
    test::ExecSql(path, "INSERT INTO kv VALUES ('min', -2147483648), ('max', 2147483647), ('real', 0.1)");
    EXPECT_EQ(store.GetInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store.GetInt("max"), std::numeric_limits<int32_t>::max());
    // The real 0.1 is a double that no float equals exactly. Reading it rounds to the nearest
    // float, 0.1f, so loss of precision is accepted where loss of range is not.
    EXPECT_EQ(store.GetFloat("real"), 0.1f);
}

// Empty text gives false, which makes IsAsideName refuse a name that ends in a bare hyphen.
bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// prefs.sqlite.corrupt-YYYYmmdd-HHMMSS, with -N added when that name is taken; not its -wal or -shm.
bool IsAsideName(std::string_view name) {
    constexpr std::string_view prefix = "prefs.sqlite.corrupt-";
    if (!name.starts_with(prefix)) return false;
    name.remove_prefix(prefix.size());
    // The size is checked first because name[8] and the substr calls need 8 digits, a hyphen and 6
    // digits, 15 characters in all.
    if (name.size() < 15 || !AllDigits(name.substr(0, 8)) || name[8] != '-' || !AllDigits(name.substr(9, 6)))
        return false;
    const std::string_view rest = name.substr(15);
    // After the 15 characters, nothing or "-2" fits, while "-wal" and "-shm" fail on their
    // letters.
    return rest.empty() || (rest[0] == '-' && AllDigits(rest.substr(1)));
}

// Looks at this folder only, not below it. Directory order is unspecified, hence the sort.
std::vector<std::filesystem::path> AsideFiles(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (IsAsideName(entry.path().filename().string())) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

// A database with enough rows to span many pages, closed cleanly so it is one file.
std::string RealDatabaseBytes(const std::filesystem::path& dir) {
    const std::filesystem::path source = dir / "source.sqlite";
    {
        // The block closes the store before the file is read. Closing the last connection moves
        // the log into the main file, without which the bytes could lack recent rows.
        SqliteKeyValueStore store(source);
        for (int i = 0; i < 200; ++i)
            store.SetString("key-" + std::to_string(i), std::string(1000, 'v'));
    }
    std::string bytes = test::ReadFile(source);
    // Removed so that the folder holds only what the calling test puts there.
    std::filesystem::remove(source);
    return bytes;
}

TEST_F(SqliteKeyValueStoreTest, ADamagedFileIsMovedAsideAndAFreshStoreStarted) {
    const std::string real = RealDatabaseBytes(dir.Path());
    // Makes sure the range scribbled below lies inside the file: 200 values of 1000 bytes should
    // exceed this easily.
    ASSERT_GT(real.size(), 100000u);
    std::string scribbled = real;
    // Overwrites bytes 8192 to 40959 and leaves the start intact, so the file still has a valid
    // SQLite header and the damage shows only further in. With 4096-byte pages, that is pages 3 to
    // 10.
    std::fill(scribbled.begin() + 8192, scribbled.begin() + 40960, '\x5a');
    // An empty walBytes means that no log file is written beside the database.
    struct Case {
        const char* name;
        std::string bytes;
        std::string walBytes;
    };
    const Case cases[] = {
        {"garbage", std::string(4096, 'g'), ""},
        {"a few bytes", "hello", ""},
        {"garbage with a log beside it", std::string(8192, 'g'), std::string(4096, 'w')},
        {"truncated database", real.substr(0, real.size() / 2), ""},
        {"database with scribbled pages", scribbled, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFile(path, c.bytes);
        if (!c.walBytes.empty()) test::WriteFile(path.string() + "-wal", c.walBytes);
        test::LogCapture log;
        {
            SqliteKeyValueStore store(path);
            ASSERT_TRUE(store.IsOpen()) << test::AllLines(log);
            // Key-0 is a row of the real database, so finding it would mean that the damaged file
            // was still in use.
            EXPECT_FALSE(store.HasKey("key-0"));
            EXPECT_TRUE(store.SetInt("level", 2));
            EXPECT_EQ(store.GetInt("level"), 2);
        }
        const auto aside = AsideFiles(dir.Path());
        // Only the database itself counts here, since IsAsideName leaves out a -wal or -shm moved
        // along with it.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(test::ReadFile(aside[0]), c.bytes);
        if (!c.walBytes.empty()) {
            // The log has to keep the aside file's name plus "-wal", the pairing SQLite itself
            // goes by.
            EXPECT_EQ(test::ReadFile(aside[0].string() + "-wal"), c.walBytes);
        }
        EXPECT_TRUE(test::Logged(log, "warning", {path.string(), aside[0].string()})) << test::AllLines(log);
        // Empties the folder for the next case, which again expects exactly one aside file.
        for (const auto& file : std::filesystem::directory_iterator(dir.Path()))
            std::filesystem::remove(file.path());
    }
}

TEST_F(SqliteKeyValueStoreTest, RepeatedDamageNeverOverwritesAnEarlierAsideFile) {
    const std::string firstBytes(4096, '1');
    const std::string secondBytes(4096, '2');
    test::WriteFile(path, firstBytes);
    // The temporary store lives until the end of the statement: it opens, moves the damaged file
    // aside, writes and closes before the next line replaces its database.
    SqliteKeyValueStore(path).SetInt("level", 1);
    test::WriteFile(path, secondBytes);
    // This usually falls within the same second as the first move, so the timestamps can be equal
    // and the name needs its -N ending.
    SqliteKeyValueStore(path).SetInt("level", 1);

    std::vector<std::string> asideContents;
    for (const auto& file : AsideFiles(dir.Path()))
        asideContents.push_back(test::ReadFile(file));
    // Sorted by content, so the check does not depend on how the two names compare.
    std::sort(asideContents.begin(), asideContents.end());
    EXPECT_EQ(asideContents, (std::vector<std::string>{firstBytes, secondBytes}));
}

TEST_F(SqliteKeyValueStoreTest, AStoreThatCannotOpenAnswersDefaultsAndRefusesWrites) {
    test::WriteFile(dir.Path() / "a-file", "not a folder");
    std::filesystem::create_directory(dir.Path() / "a-folder");
    const std::filesystem::path unusable[] = {
        dir.Path() / "a-file" / "prefs.sqlite", // its folder cannot be made
        dir.Path() / "a-folder",                // a folder where the database should be
    };
    for (const auto& where : unusable) {
        SCOPED_TRACE(where);
        test::LogCapture log;
        SqliteKeyValueStore store(where);
        EXPECT_FALSE(store.IsOpen());
        EXPECT_TRUE(test::Logged(log, "error", {where.string()})) << test::AllLines(log);

        EXPECT_EQ(store.GetInt("level", 4), 4);
        EXPECT_EQ(store.GetFloat("volume", 0.5f), 0.5f);
        EXPECT_EQ(store.GetString("car", "Coupe"), "Coupe");
        EXPECT_FALSE(store.HasKey("level"));
        EXPECT_TRUE(store.List().empty());
        // A read from a store that is not open warns with the key, whereas a key missing from an
        // open store is quiet.
        EXPECT_TRUE(test::Logged(log, "warning", {"'level'"})) << test::AllLines(log);

        EXPECT_FALSE(store.SetInt("level", 1));
        EXPECT_FALSE(store.SetFloat("volume", 1.0f));
        EXPECT_FALSE(store.SetString("car", "Van"));
        EXPECT_FALSE(store.DeleteKey("level"));
        EXPECT_TRUE(test::Logged(log, "error", {"'car'"})) << test::AllLines(log);
    }
    // A place that cannot be used is not a damaged database, so nothing may be moved aside, the
    // folder at the database's path included.
    EXPECT_TRUE(AsideFiles(dir.Path()).empty());
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "a-folder"));
}

TEST_F(SqliteKeyValueStoreTest, AWriteSQLiteRefusesReturnsFalseAndKeepsTheOldValue) {
    SqliteKeyValueStore store(path);
    ASSERT_TRUE(store.SetInt("level", 3));
    // The triggers make SQLite itself abort the writes, with 'refused' as its error text. The
    // delete trigger fires per row, so it takes an existing key such as "level" to set it off.
    test::ExecSql(
        path, "CREATE TRIGGER refuse_insert BEFORE INSERT ON kv BEGIN SELECT RAISE(ABORT, 'refused'); END;"
              "CREATE TRIGGER refuse_delete BEFORE DELETE ON kv BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    test::LogCapture log;
    EXPECT_FALSE(store.SetInt("level", 4));
    EXPECT_FALSE(store.SetFloat("volume", 1.0f));
    EXPECT_FALSE(store.SetString("car", "Van"));
    EXPECT_FALSE(store.DeleteKey("level"));
    // Both the key and SQLite's own reason have to be in the message.
    EXPECT_TRUE(test::Logged(log, "error", {"'level'", "refused"})) << test::AllLines(log);
    EXPECT_EQ(store.GetInt("level"), 3);
}

TEST_F(SqliteKeyValueStoreTest, AReadSQLiteFailsGivesTheDefaultAndAWarning) {
    SqliteKeyValueStore store(path);
    ASSERT_TRUE(store.SetInt("level", 3));
    // Dropped over another connection while the store is open, so opening succeeds and only the
    // later statements fail.
    test::ExecSql(path, "DROP TABLE kv");
    test::LogCapture log;
    EXPECT_EQ(store.GetInt("level", -1), -1);
    EXPECT_FALSE(store.HasKey("level"));
    EXPECT_TRUE(store.List().empty());
    EXPECT_TRUE(test::Logged(log, "warning", {"'level'", "no such table"})) << test::AllLines(log);
    EXPECT_FALSE(store.SetInt("level", 4));
}

// A look at the store, as `kv list` and `kv get` take one, changes no file and makes none: not
// while another program has the store open with writes still in its log, not when no one has.
TEST_F(SqliteKeyValueStoreTest, AReadOnlyStoreSeesEveryCommitAndLeavesTheFolderAsItWas) {
    {
        // Makes the database with one row and closes it, so the first pass below starts with no
        // connection open.
        SqliteKeyValueStore writer(path);
        ASSERT_TRUE(writer.SetInt("level", 3));
    }
    ASSERT_EQ(test::FolderListing(dir.Path()).size(), 1u) << "a closed store is one file";
    // The closed pass has to come first, because the other one adds "car" for good: the list holds
    // one entry, then two.
    for (bool otherWriterOpen : {false, true}) {
        SCOPED_TRACE(otherWriterOpen ? "another program has it open" : "closed");
        // Declared outside the if so that the other connection stays open while the read-only
        // store looks.
        std::optional<SqliteKeyValueStore> other;
        if (otherWriterOpen) {
            other.emplace(path);
            // This commit can still be only in the log, so a reader that looked at the main file
            // alone would miss "Van".
            ASSERT_TRUE(other->SetString("car", "Van"));
        }
        // Taken after the other program's write, so the files its connection made belong to the
        // starting state.
        const auto before = test::FolderListing(dir.Path());
        const std::string bytesBefore = test::ReadFile(path);
        {
            test::LogCapture log;
            SqliteKeyValueStore store(path, StoreAccess::ReadOnly);
            ASSERT_TRUE(store.IsOpen()) << test::AllLines(log);
            EXPECT_EQ(store.GetInt("level"), 3);
            EXPECT_EQ(store.List().size(), otherWriterOpen ? 2u : 1u);
            EXPECT_EQ(store.GetString("car"), otherWriterOpen ? "Van" : "");
            EXPECT_FALSE(store.SetInt("level", 4));
            EXPECT_FALSE(store.DeleteKey("level"));
            // "readonly" comes from SQLite's own message for a write on a read-only connection.
            EXPECT_TRUE(test::Logged(log, "error", {"'level'", "readonly"})) << test::AllLines(log);
        }
        // Checked after the reader has closed, so files left behind or removed by closing count as
        // changes too.
        EXPECT_EQ(test::FolderListing(dir.Path()), before);
        // A plain == inside EXPECT_TRUE keeps a failure from printing the binary contents, as
        // EXPECT_EQ would.
        EXPECT_TRUE(test::ReadFile(path) == bytesBefore) << "the database file changed";
    }
}

TEST_F(SqliteKeyValueStoreTest, OnlyCreateMakesOrMovesFiles) {
    std::filesystem::create_directory(dir.Path() / "damaged");
    const std::filesystem::path damaged = SqliteKeyValueStore::DefaultPath(dir.Path() / "damaged");
    test::WriteFile(damaged, std::string(4096, 'g'));
    // Three ways to be unusable: no folder, no file, and a file that is not a database. A Create
    // store would make the first two and move the third aside.
    std::vector<std::filesystem::path> unusable = {
        dir.Path() / "missing" / "prefs.sqlite",
        path, // its folder is there, the file is not
        damaged,
    };
    // A device has no end to read to.
    if (std::filesystem::exists("/dev/zero")) {
        std::filesystem::create_directory(dir.Path() / "device");
        unusable.push_back(SqliteKeyValueStore::DefaultPath(dir.Path() / "device"));
        // The link sits where the database should be, so a check that read the whole file before
        // opening it would not finish.
        std::filesystem::create_symlink("/dev/zero", unusable.back());
    }
    for (StoreAccess access : {StoreAccess::Existing, StoreAccess::ReadOnly}) {
        for (const auto& where : unusable) {
            SCOPED_TRACE(where.string() + ", access " + std::to_string(static_cast<int>(access)));
            const auto before = test::FolderListing(dir.Path());
            // Listed on its own as well, so an aside file or a log made next to the damaged
            // database is noticed.
            const auto damagedBefore = test::FolderListing(dir.Path() / "damaged");
            test::LogCapture log;
            {
                SqliteKeyValueStore store(where, access);
                EXPECT_FALSE(store.IsOpen());
                EXPECT_FALSE(store.SetInt("level", 1));
            }
            // "cannot open" or "cannot use" the store, with the reason after the path.
            EXPECT_TRUE(test::Logged(log, "error", {"key-value store " + where.string() + ": "}))
                << test::AllLines(log);
            EXPECT_EQ(test::FolderListing(dir.Path()), before);
            EXPECT_EQ(test::FolderListing(dir.Path() / "damaged"), damagedBefore);
        }
    }
    // The contents are compared as well, since the damaged file has to keep its bytes and not just
    // its place.
    EXPECT_TRUE(test::ReadFile(damaged) == std::string(4096, 'g'));
}

} // namespace
} // namespace rl
