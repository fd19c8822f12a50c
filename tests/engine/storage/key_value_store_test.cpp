// What every key-value store promises, run against the in-memory one and the database alike, so
// tests written against the in-memory store hold for the game too.

#include "engine/storage/memory_key_value_store.h"
#include "engine/storage/sqlite_key_value_store.h"
#include "tests/engine/storage/storage_test_support.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>

namespace rl {
namespace {

// Each TEST_P body runs once per StoreKind, whose factory builds a store for the test's own
// temporary folder, and the tests reach that store only through IKeyValueStore. Put and
// ReadsDefault turn a Type into the matching setter or getter, which lets one test walk all nine
// pairs of stored and asked types. A LogCapture has to exist before the calls whose messages are
// checked. Tests share no state, since googletest builds a new fixture, and with it a new folder
// and store, for each one.
struct StoreKind {
    const char* name;
    std::function<std::unique_ptr<IKeyValueStore>(const std::filesystem::path& dir)> make;
};

// googletest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of StoreKind.
void PrintTo(const StoreKind& kind, std::ostream* out) {
    *out << kind.name;
}

class KeyValueStoreTest : public ::testing::TestWithParam<StoreKind> {
protected:
    // Declared before the store, so the folder exists when the factory gets its path and the store
    // is destroyed first.
    test::TempDir dir;
    std::unique_ptr<IKeyValueStore> store = GetParam().make(dir.Path());
};

// The last lambda supplies the suffix of each test name, as in IntsRoundTrip/Memory, so a kind's
// name has to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Stores, KeyValueStoreTest,
                         ::testing::Values(StoreKind{"Memory",
                                                     [](const auto&) {
                                                         return std::make_unique<MemoryKeyValueStore>();
                                                     }},
                                           StoreKind{"Sqlite",
                                                     [](const auto& dir) {
                                                         return std::make_unique<SqliteKeyValueStore>(
                                                             SqliteKeyValueStore::DefaultPath(dir));
                                                     }}),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_P(KeyValueStoreTest, IntsRoundTrip) {
    for (int32_t value :
         {0, 1, -1, 250000, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(store->SetInt("coins", value));
        // The default, 77, is not among the values, so a read that falls back cannot pass for a
        // round trip.
        EXPECT_EQ(store->GetInt("coins", 77), value);
    }
}

TEST_P(KeyValueStoreTest, FloatsRoundTripBitForBit) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    for (float value : {0.0f, -0.0f, 0.1f, -1.5f, std::numeric_limits<float>::max(),
                        std::numeric_limits<float>::denorm_min(), kInfinity, -kInfinity}) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(store->SetFloat("volume", value));
        // Compared as bits because == calls 0.0f and -0.0f equal: a store that dropped the sign
        // would turn 0x80000000 into 0 unnoticed.
        EXPECT_EQ(std::bit_cast<uint32_t>(store->GetFloat("volume", 77.0f)), std::bit_cast<uint32_t>(value));
    }
}

TEST_P(KeyValueStoreTest, StringsRoundTrip) {
    // The explicit length 10 keeps the text after the nul; without it the string would end at
    // "nul". "42" and "2.5" look like numbers but have to come back as text.
    const std::string values[] = {
        "", "Ridge Pass", "ünïcødé ✓", std::string("nul\0inside", 10), "42", "2.5", std::string(100000, 'x')};
    for (const std::string& value : values) {
        // Shortened so that a failure does not print 100000 characters.
        SCOPED_TRACE(value.substr(0, 20));
        ASSERT_TRUE(store->SetString("name", value));
        EXPECT_EQ(store->GetString("name", "fallback"), value);
    }
}

TEST_P(KeyValueStoreTest, EmptyKeysAndEmptyViewsAreOrdinaryText) {
    // A default string_view has a null data pointer, unlike "". SQLite binds a null text pointer
    // as NULL, so a store passing it straight on would not keep an empty string.
    ASSERT_TRUE(store->SetString(std::string_view{}, std::string_view{}));
    EXPECT_TRUE(store->HasKey(""));
    EXPECT_EQ(store->GetString("", "fallback"), "");
}

TEST_P(KeyValueStoreTest, MissingKeysGiveTheDefaultQuietly) {
    test::LogCapture log;
    EXPECT_EQ(store->GetInt("missing", -3), -3);
    EXPECT_EQ(store->GetFloat("missing", -3.5f), -3.5f);
    EXPECT_EQ(store->GetString("missing", "fallback"), "fallback");
    EXPECT_FALSE(store->HasKey("missing"));
    // A missing key is an ordinary case, unlike a key holding another type, which has to warn.
    EXPECT_FALSE(test::Logged(log, "warning", {})) << test::AllLines(log);
}

enum class Type { Int, Float, String };

// These words are also searched for in the store's warnings, so changing one changes what the type
// test demands of the message.
const char* TypeText(Type type) {
    switch (type) {
    case Type::Int:
        return "int";
    case Type::Float:
        return "float";
    case Type::String:
        return "string";
    }
    return "";
}

// The same number in every type, so a store that converts between types is caught.
bool Put(IKeyValueStore& store, Type type, std::string_view key) {
    switch (type) {
    case Type::Int:
        return store.SetInt(key, 42);
    case Type::Float:
        return store.SetFloat(key, 42.0f);
    case Type::String:
        return store.SetString(key, "42");
    }
    return false;
}

// The defaults differ from what Put writes, so true means the getter refused the value. A store
// that converted the text "42" for GetInt would return 42 and give false here.
bool ReadsDefault(IKeyValueStore& store, Type type, std::string_view key) {
    switch (type) {
    case Type::Int:
        return store.GetInt(key, -5) == -5;
    case Type::Float:
        return store.GetFloat(key, -5.0f) == -5.0f;
    case Type::String:
        return store.GetString(key, "fallback") == "fallback";
    }
    return false;
}

TEST_P(KeyValueStoreTest, AValueOfAnotherTypeGivesTheDefaultAndAWarning) {
    for (Type stored : {Type::Int, Type::Float, Type::String}) {
        for (Type asked : {Type::Int, Type::Float, Type::String}) {
            SCOPED_TRACE(std::string(TypeText(stored)) + " read as " + TypeText(asked));
            // A new capture for each pair, so a warning from an earlier one does not count.
            test::LogCapture log;
            ASSERT_TRUE(Put(*store, stored, "answer"));
            // With an int stored and a float asked for, the default and a warning naming 'answer'
            // and "int" are expected; with equal types, neither.
            EXPECT_EQ(ReadsDefault(*store, asked, "answer"), stored != asked);
            EXPECT_EQ(test::Logged(log, "warning", {"'answer'", TypeText(stored)}), stored != asked)
                << test::AllLines(log);
        }
    }
}

TEST_P(KeyValueStoreTest, AWriteReplacesValueAndType) {
    ASSERT_TRUE(store->SetInt("slot", 5));
    ASSERT_TRUE(store->SetString("slot", "five"));
    EXPECT_EQ(store->GetString("slot"), "five");
    // Neither the old 5 nor a conversion of "five" may show through.
    EXPECT_EQ(store->GetInt("slot", -1), -1);
}

TEST_P(KeyValueStoreTest, DeleteRemovesOnlyThatKey) {
    ASSERT_TRUE(store->SetInt("level", 3));
    ASSERT_TRUE(store->SetInt("coins", 120));
    EXPECT_TRUE(store->HasKey("level"));

    EXPECT_TRUE(store->DeleteKey("level"));
    EXPECT_FALSE(store->HasKey("level"));
    EXPECT_EQ(store->GetInt("level", -1), -1);
    EXPECT_EQ(store->GetInt("coins"), 120);
    EXPECT_TRUE(store->DeleteKey("level")) << "deleting a missing key leaves it gone";
}

TEST_P(KeyValueStoreTest, NaNIsRefusedAndKeepsTheOldValue) {
    test::LogCapture log;
    ASSERT_TRUE(store->SetFloat("volume", 0.5f));
    // SQLite turns a bound NaN into NULL, so it could not be read back as a float; the in-memory
    // store has to refuse it as well.
    EXPECT_FALSE(store->SetFloat("volume", std::nanf("")));
    EXPECT_TRUE(test::Logged(log, "error", {"'volume'"})) << test::AllLines(log);
    EXPECT_EQ(store->GetFloat("volume"), 0.5f);
}

} // namespace
} // namespace rl
