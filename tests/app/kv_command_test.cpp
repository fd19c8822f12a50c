#include "app/kv_command.h"
#include "engine/storage/sqlite_key_value_store.h"
#include "tests/engine/storage/storage_test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <sstream>
#include <streambuf>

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
        // Whole floats show in full, not as their shortest form (2147483600).
        {"2147483648", ValueType::Auto, "2147483648", "float"},
        {"-2147483649", ValueType::Auto, "-2147483648", "float"},
        {"16777217", ValueType::Float, "16777216", "float"},
        {"3.4028235e38", ValueType::Auto, "340282346638528859811704183484516925440", "float"},
        // Fractions show as the shortest text that reads back as the same float.
        {"1.17549435e-38", ValueType::Auto, "1.1754944e-38", "float"},
        {"-0.3333333333", ValueType::Float, "-0.33333334", "float"},
        {"1e-50", ValueType::String, "1e-50", "string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.value + "' as " + c.typeName);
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
        const char* problem;
    };
    const Case cases[] = {
        {"2.5", ValueType::Int, "is not a 32-bit int"},
        {"2147483648", ValueType::Int, "is not a 32-bit int"},
        {"abc", ValueType::Int, "is not a 32-bit int"},
        {"", ValueType::Int, "is not a 32-bit int"},
        {"abc", ValueType::Float, "is not a finite float"},
        {"nan", ValueType::Float, "is not a finite float"},
        {"inf", ValueType::Float, "is not a finite float"},
        {"1e40", ValueType::Float, "is out of float range"},
        {"3.4028236e38", ValueType::Float, "is out of float range"},
        {"1e-50", ValueType::Float, "is out of float range"},
        // Subnormal: it would keep a few bits of the number at most.
        {"1e-40", ValueType::Float, "is out of float range"},
        // A number, so not quietly kept as text either.
        {"1e-50", ValueType::Auto, "is out of float range"},
        {"-1e40", ValueType::Auto, "is out of float range"},
        {"1e-40", ValueType::Auto, "is out of float range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const Outcome set = Run({Verb::Set, "k", c.value, c.type});
        EXPECT_EQ(set.code, 2);
        EXPECT_EQ(set.out, "");
        EXPECT_TRUE(set.err.starts_with(std::string("'") + c.value + "' " + c.problem)) << set.err;
    }
    EXPECT_FALSE(std::filesystem::exists(SqliteKeyValueStore::DefaultPath(dir.Path())))
        << "a value that does not parse must not create a store";
}

TEST_F(KvCommandTest, ListShowsEveryEntryInKeyOrder) {
    ASSERT_EQ(Run({Verb::Set, "volume", "0.75", ValueType::Auto}).code, 0);
    ASSERT_EQ(Run({Verb::Set, "car", "Coupe", ValueType::Auto}).code, 0);
    ASSERT_EQ(Run({Verb::Set, "level", "3", ValueType::Auto}).code, 0);

    const Outcome list = Run({Verb::List, "", "", ValueType::Auto});
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.out, "car\tstring\tCoupe\nlevel\tint\t3\nvolume\tfloat\t0.75\n");
}

// The command shows what is stored even where the game's getters would refuse it.
TEST_F(KvCommandTest, ValuesFromOtherProgramsShowAsStored) {
    ASSERT_EQ(Run({Verb::Set, "level", "3", ValueType::Auto}).code, 0);
    test::ExecSql(SqliteKeyValueStore::DefaultPath(dir.Path()),
                  "INSERT INTO kv VALUES ('big', 9007199254740993), ('huge', 1e300), ('tenth', 0.1), "
                  "('raw', x'00'), ('none', x''), ('three', x'0a1b5c')");

    const Outcome list = Run({Verb::List, "", "", ValueType::Auto});
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.out, "big\tint\t9007199254740993\nhuge\tfloat\t1e+300\nlevel\tint\t3\nnone\tblob\tblob (0 "
                        "bytes)\nraw\tblob\tblob (1 byte)\ntenth\tfloat\t0.1\nthree\tblob\tblob (3 bytes)\n");
    EXPECT_EQ(Run({Verb::Get, "big", "", ValueType::Auto}).out, "9007199254740993\n");
    const Outcome blob = Run({Verb::Get, "three", "", ValueType::Auto});
    EXPECT_EQ(blob.code, 0);
    EXPECT_EQ(blob.out, "blob (3 bytes)\n");
}

TEST_F(KvCommandTest, GetOfAMissingKeyFails) {
    ASSERT_EQ(Run({Verb::Set, "level", "3", ValueType::Auto}).code, 0);
    const Outcome get = Run({Verb::Get, "nope", "", ValueType::Auto});
    EXPECT_EQ(get.code, 1);
    EXPECT_EQ(get.out, "");
    EXPECT_EQ(get.err, "no such key: nope\n");
}

TEST_F(KvCommandTest, DeleteRemovesTheKeyAndSaysWhenThereWasNone) {
    ASSERT_EQ(Run({Verb::Set, "level", "3", ValueType::Auto}).code, 0);
    ASSERT_EQ(Run({Verb::Set, "car", "Coupe", ValueType::Auto}).code, 0);
    const Outcome deleted = Run({Verb::Delete, "level", "", ValueType::Auto});
    EXPECT_EQ(deleted.code, 0);
    EXPECT_EQ(deleted.out, "deleted level\n");
    EXPECT_EQ(deleted.err, "");
    EXPECT_EQ(Run({Verb::Get, "level", "", ValueType::Auto}).code, 1);

    for (const char* missing : {"level", "nope"}) {
        SCOPED_TRACE(missing);
        const Outcome again = Run({Verb::Delete, missing, "", ValueType::Auto});
        EXPECT_EQ(again.code, 1);
        EXPECT_EQ(again.out, "");
        EXPECT_EQ(again.err, std::string("no such key: ") + missing + "\n");
    }
    EXPECT_EQ(Run({Verb::Get, "car", "", ValueType::Auto}).out, "Coupe\n");
}

TEST_F(KvCommandTest, NothingIsConfirmedThatIsNotStored) {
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
    test::ExecSql(SqliteKeyValueStore::DefaultPath(dir.Path()),
                  "CREATE TRIGGER refuse BEFORE INSERT ON kv BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const Outcome refused = Run({Verb::Set, "level", "4", ValueType::Auto});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(Run({Verb::Get, "level", "", ValueType::Auto}).out, "3\n");
}

// Keys and values come from players' files and other programs: none may split a line, forge a
// column or reach the terminal as an escape.
TEST_F(KvCommandTest, EveryLineShowsKeysAndValuesEscaped) {
    struct Case {
        std::string raw;
        std::string shown;
    };
    const Case cases[] = {
        {"two\nlines", "two\\nlines"},
        {"a\tforged\tcolumn", "a\\tforged\\tcolumn"},
        {"\x1b[2J\x1b]0;owned\x07", "\\x1b[2J\\x1b]0;owned\\x07"},
        {"back\\slash\\n", "back\\\\slash\\\\n"},
        {"Straße ✓", "Straße ✓"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const Outcome set = Run({Verb::Set, c.raw, c.raw, ValueType::String});
        EXPECT_EQ(set.code, 0) << set.err;
        EXPECT_EQ(set.out, "set " + c.shown + " = " + c.shown + " (string)\n");
        EXPECT_EQ(Run({Verb::List, "", "", ValueType::Auto}).out, c.shown + "\tstring\t" + c.shown + "\n");
        EXPECT_EQ(Run({Verb::Get, c.raw, "", ValueType::Auto}).out, c.shown + "\n");
        EXPECT_EQ(Run({Verb::Delete, c.raw, "", ValueType::Auto}).out, "deleted " + c.shown + "\n");
        EXPECT_EQ(Run({Verb::Get, c.raw, "", ValueType::Auto}).err, "no such key: " + c.shown + "\n");
        EXPECT_EQ(Run({Verb::Delete, c.raw, "", ValueType::Auto}).err, "no such key: " + c.shown + "\n");
        EXPECT_EQ(Run({Verb::Set, "k", c.raw, ValueType::Int}).err,
                  "'" + c.shown + "' is not a 32-bit int\n");
        ASSERT_EQ(Run({Verb::Delete, "k", "", ValueType::Auto}).code, 1) << "the bad int was stored";
    }
}

// Only a set makes a data folder or a store: looking at, or deleting from, a folder without one
// says so and leaves it as it was.
TEST_F(KvCommandTest, OnlyASetCreatesTheStore) {
    std::filesystem::create_directory(dir.Path() / "empty");
    std::filesystem::create_directory(dir.Path() / "damaged");
    test::WriteFile(dir.Path() / "damaged" / "prefs.sqlite", std::string(4096, 'g'));
    struct Case {
        const char* folder;
        const char* problem;
    };
    const Case cases[] = {
        {"missing", "no store at "},
        {"empty", "no store at "},
        {"damaged", "cannot open the key-value store "},
    };
    for (const Case& c : cases) {
        const std::filesystem::path dataDir = dir.Path() / c.folder;
        for (Verb verb : {Verb::List, Verb::Get, Verb::Delete}) {
            SCOPED_TRACE(std::string(c.folder) + ", verb " + std::to_string(static_cast<int>(verb)));
            const auto before = test::FolderListing(dir.Path());
            const auto filesBefore = test::FolderListing(dataDir);
            const Outcome outcome = RunIn(dataDir, {verb, "level", "", ValueType::Auto});
            EXPECT_EQ(outcome.code, 1);
            EXPECT_EQ(outcome.out, "");
            EXPECT_NE(outcome.err.find(c.problem + SqliteKeyValueStore::DefaultPath(dataDir).string() + "\n"),
                      std::string::npos)
                << outcome.err;
            EXPECT_EQ(test::FolderListing(dir.Path()), before);
            EXPECT_EQ(test::FolderListing(dataDir), filesBefore);
        }
    }
    EXPECT_EQ(test::ReadFile(dir.Path() / "damaged" / "prefs.sqlite"), std::string(4096, 'g'));

    const std::filesystem::path fresh = dir.Path() / "missing" / "deeper";
    ASSERT_EQ(RunIn(fresh, {Verb::Set, "level", "3", ValueType::Auto}).code, 0);
    EXPECT_EQ(RunIn(fresh, {Verb::Get, "level", "", ValueType::Auto}).out, "3\n");
}

TEST_F(KvCommandTest, ReadingLeavesTheDataFolderAsItWas) {
    ASSERT_EQ(Run({Verb::Set, "level", "3", ValueType::Auto}).code, 0);
    const auto before = test::FolderListing(dir.Path());
    ASSERT_EQ(before.size(), 1u) << "a closed store is one file";
    EXPECT_EQ(Run({Verb::List, "", "", ValueType::Auto}).out, "level\tint\t3\n");
    EXPECT_EQ(Run({Verb::Get, "level", "", ValueType::Auto}).out, "3\n");
    EXPECT_EQ(Run({Verb::Get, "nope", "", ValueType::Auto}).code, 1);
    EXPECT_EQ(test::FolderListing(dir.Path()), before);
}

// A stream buffer like a full disk's: it takes no byte, and flushing what it holds succeeds.
class RefusingBuffer : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

// What cannot be written must not pass for done: scripts rely on the exit code.
TEST_F(KvCommandTest, OutputThatCannotBeWrittenFails) {
    struct Case {
        KvCommand command;
        const char* problem;
    };
    const Case cases[] = {
        {{Verb::List, "", "", ValueType::Auto}, "cannot write the list\n"},
        {{Verb::Get, "level", "", ValueType::Auto}, "cannot write the value\n"},
        {{Verb::Set, "car", "Van", ValueType::Auto}, "stored car, but cannot write the confirmation\n"},
        {{Verb::Delete, "level", "", ValueType::Auto}, "deleted level, but cannot write the confirmation\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        ASSERT_EQ(Run({Verb::Set, "level", "3", ValueType::Auto}).code, 0);
        RefusingBuffer refusing;
        std::ostream out(&refusing);
        std::ostringstream err;
        EXPECT_EQ(RunKvCommand(c.command, dir.Path(), out, err), 1);
        EXPECT_EQ(err.str(), c.problem);
    }
    // The change is made all the same, as the message says.
    EXPECT_EQ(Run({Verb::Get, "car", "", ValueType::Auto}).out, "Van\n");

    // Nothing to write is no failure.
    const std::filesystem::path emptied = dir.Path() / "emptied";
    ASSERT_EQ(RunIn(emptied, {Verb::Set, "level", "3", ValueType::Auto}).code, 0);
    ASSERT_EQ(RunIn(emptied, {Verb::Delete, "level", "", ValueType::Auto}).code, 0);
    RefusingBuffer refusing;
    std::ostream out(&refusing);
    std::ostringstream err;
    EXPECT_EQ(RunKvCommand({Verb::List, "", "", ValueType::Auto}, emptied, out, err), 0) << err.str();
}

// The way the program runs it: standard output is std::cout on a file that is full.
TEST_F(KvCommandTest, AFullDiskOnStandardOutputFails) {
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0) GTEST_SKIP() << "no /dev/full here";
    ASSERT_EQ(Run({Verb::Set, "level", "3", ValueType::Auto}).code, 0);
    for (Verb verb : {Verb::List, Verb::Get, Verb::Set, Verb::Delete}) {
        SCOPED_TRACE(static_cast<int>(verb));
        int errPipe[2];
        ASSERT_EQ(pipe(errPipe), 0);
        std::cout.flush();
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // Exits without unwinding, so nothing of the test framework runs twice.
            if (dup2(full, STDOUT_FILENO) < 0 || dup2(errPipe[1], STDERR_FILENO) < 0) _exit(100);
            _exit(RunKvCommand({verb, "level", "4", ValueType::Auto}, dir.Path(), std::cout, std::cerr));
        }
        close(errPipe[1]);
        std::string err;
        char buffer[512];
        for (ssize_t got; (got = read(errPipe[0], buffer, sizeof buffer)) > 0;)
            err.append(buffer, static_cast<size_t>(got));
        close(errPipe[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
    }
    close(full);
}

} // namespace
} // namespace rl
