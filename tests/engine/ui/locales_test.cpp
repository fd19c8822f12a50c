// The locales: which one a first start picks from the system's language, the player's choice
// kept in the key-value store, the changed handlers, the wait for the tables, missing keys, and
// string tables that cannot be read.

#include "engine/assets/import/import_error.h"
#include "engine/assets/validate_content_command.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "engine/ui/locales.h"
#include "engine/ui/text_format.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_content.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

namespace rl::test {
using namespace rl::ui;
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Puts the strings into the JSON as they are, without escaping, so that a case can pass members of
// the wrong type or broken text. Table("D", "\"a\": 1") gives a table named D whose key a holds a
// number.
std::string Table(const std::string& name, const std::string& strings) {
    return R"({"name": ")" + name + R"(", "strings": {)" + strings + "}}";
}

class LocalesTest : public ::testing::Test {
protected:
    // Each table's name and its one text contain its code, so a test can tell from a text which
    // table it came from.
    void WriteTables(std::initializer_list<const char*> codes) {
        for (const char* code : codes)
            content.Write(
                std::string("locales/") + code + ".strings",
                Table(std::string("Name of ") + code, R"("hello": "hello in )" + std::string(code) + R"(")"));
    }

    // The system as a world starts it, its tables read.
    Locales& Start(const std::string& systemLanguage) {
        world.reset(); // one world at a time
        world = std::make_unique<World>(WorldServices{&store, nullptr, content.Root()});
        // The world owns the system, so the returned reference is good only until the world is
        // reset or Start is called again.
        Locales& locales = world->AddSystem(std::make_unique<Locales>(*world, systemLanguage));
        locales.WaitUntilReady();
        return locales;
    }

    // The world is declared last and so destroyed first, while the store it points at and the
    // content folder still exist.
    TempContent content;
    MemoryKeyValueStore store;
    std::unique_ptr<World> world;
};

TEST_F(LocalesTest, AFirstStartSpeaksTheSystemsLanguageAndThenThePlayersChoice) {
    const struct {
        std::vector<const char*> tables;
        const char* stored; // the player's choice, if any
        const char* language;
        const char* selected;
    } cases[] = {
        {{"de", "en"}, "", "de_DE.UTF-8", "de"},
        {{"en", "pt", "pt-BR"}, "", "pt_BR.UTF-8", "pt-BR"}, // language and region first
        {{"en", "pt"}, "", "pt_PT", "pt"},                   // else the language alone
        {{"de", "en"}, "", "de_AT@euro", "de"},
        {{"de", "en"}, "", "C", "en"},
        {{"de", "en"}, "", "", "en"},
        {{"de", "en"}, "", "fr_FR.UTF-8", "en"},
        {{"de", "en"}, "de", "en_US.UTF-8", "de"},
        {{"de", "en"}, "xx", "de_DE", "de"}, // a choice whose table is gone
        {{"de", "fr"}, "", "it_IT", "de"},   // no English: the first there is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.stored);
        content.Write("scratch", "");
        // Clears the tables of the case before, which would otherwise be offered too.
        std::filesystem::remove_all(content.Root() / "locales");
        // One code at a time, since an initializer list cannot be made from a vector.
        for (const char* code : c.tables)
            WriteTables({code});
        // Assigning in place forgets the last case's choice while the store keeps its address,
        // which the previous world still holds.
        store = {};
        if (*c.stored) store.SetString(kLocaleKey, c.stored);
        Locales& locales = Start(c.language);
        EXPECT_EQ(locales.Selected(), c.selected);
        EXPECT_EQ(locales.Text("hello"), std::string("hello in ") + c.selected);
        // Without a choice both sides are empty. With the stored "xx" the game speaks de, yet "xx"
        // stays in the store: falling back does not overwrite what the player chose.
        EXPECT_EQ(store.GetString(kLocaleKey), c.stored) << "only a choice is stored";
    }
}

TEST_F(LocalesTest, SelectingKeepsTheChoiceAndTellsTheHandlersOnce) {
    WriteTables({"de", "en", "fr"});
    Locales& locales = Start("en_GB");
    ASSERT_EQ(locales.Available().size(), 3u);
    EXPECT_EQ(locales.Available()[1].code, "en");
    EXPECT_EQ(locales.Available()[1].name, "Name of en");

    std::vector<std::string> heard;
    const LocaleSubscription first =
        locales.SubscribeChanged([&] { heard.push_back("1:" + locales.Selected()); });
    // Declared before it is assigned so that the handler can capture it by reference; the handler
    // reads it when called, by which time it holds the subscription.
    LocaleSubscription second;
    second = locales.SubscribeChanged([&] {
        heard.push_back("2:" + locales.Selected());
        // Removes a handler while the handlers are being called, which must not disturb the
        // others.
        locales.Unsubscribe(second); // once only
    });
    EXPECT_TRUE(locales.Select("de"));
    EXPECT_TRUE(locales.Select("de")); // no change: no call
    // An unknown or empty code is refused and leaves the selection as it was.
    EXPECT_FALSE(locales.Select("xx"));
    EXPECT_FALSE(locales.Select(""));
    EXPECT_TRUE(locales.Select("fr"));
    locales.Unsubscribe(first);
    // Unsubscribing a second time, or with a subscription that was never given out, does nothing.
    locales.Unsubscribe(first);
    locales.Unsubscribe({});
    EXPECT_TRUE(locales.Select("en"));
    // Selecting de calls both handlers, de again calls neither, fr calls the first alone, and en
    // comes after both have gone.
    EXPECT_THAT(heard, ElementsAre("1:de", "2:de", "1:fr"));
    EXPECT_EQ(locales.Selected(), "en");
    EXPECT_EQ(store.GetString(kLocaleKey), "en");
    // Start destroys the world that owns the old system, so the reference above must not be used
    // after this. The system's language is German here, and the stored choice wins over it.
    EXPECT_EQ(Start("de_DE").Selected(), "en") << "the choice outlives the run";
}

TEST_F(LocalesTest, TextsWaitForTheTablesWhichComeInOnTheLoader) {
    WriteTables({"de", "en"});
    world = std::make_unique<World>(WorldServices{&store, nullptr, content.Root()});
    Locales& locales = world->AddSystem(std::make_unique<Locales>(*world, "en_US"));
    int changes = 0;
    // The returned subscription is dropped, yet the handler stays: it is removed by Unsubscribe,
    // not by the subscription's end.
    locales.SubscribeChanged([&] { ++changes; });
    EXPECT_FALSE(locales.IsReady());
    EXPECT_TRUE(locales.Available().empty());
    // Until the tables are in, a text is its own key.
    EXPECT_EQ(locales.Text("hello"), "hello");
    EXPECT_TRUE(locales.Select("de")) << "taken once the tables are in";
    // The early choice is not stored yet, since nothing has shown that its table exists.
    EXPECT_EQ(store.GetString(kLocaleKey), "");
    // The worker's part takes what it takes; each frame's start finishes it if it is done.
    for (int frame = 0; frame < 10000 && !locales.IsReady(); ++frame) {
        // A step of no time still lets the load finish. The bound of 10000 frames, with a
        // millisecond's sleep in each, makes a load that hangs fail the assertion after the loop
        // instead of blocking the test.
        world->Step(0.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(locales.IsReady());
    // The handlers hear of the tables and the early choice as one change, not first of en and then
    // of de.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(locales.Selected(), "de");
    EXPECT_EQ(locales.Text("hello"), "hello in de");
    EXPECT_EQ(store.GetString(kLocaleKey), "de");
    locales.WaitUntilReady(); // at once, now
}

TEST_F(LocalesTest, AMissingKeyShowsItselfAndIsLoggedOnce) {
    WriteTables({"en"});
    Locales& locales = Start("");
    // Captured after the start, so that just the lookups' own messages are counted.
    LogCapture log;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(locales.Text("ui.nowhere"), "ui.nowhere");
    EXPECT_EQ(locales.Text("hello"), "hello in en");
    const std::vector<std::string> warnings = log.LinesAt("warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], HasSubstr("'ui.nowhere'"));
}

TEST_F(LocalesTest, AWorldWithoutContentIsReadyWithNoTables) {
    // The locales are built directly on a world with an empty content path instead of being added
    // as a system. Declared second, they are destroyed before the world they refer to.
    World bare({&store, nullptr, {}});
    Locales locales(bare, "de_DE");
    EXPECT_TRUE(locales.IsReady());
    EXPECT_EQ(locales.Selected(), kFallbackLocale);
    EXPECT_EQ(locales.Text("ui.pause.title"), "ui.pause.title");
}

TEST_F(LocalesTest, ATableThatCannotBeReadIsLeftOutNamingItsFileAndPlace) {
    // Places are JSON pointers: the slash in the key a/b is written ~1, and an empty key leaves
    // the pointer ending in a slash. The byte 0xFF cannot occur in UTF-8, so that table is not
    // JSON at all. The last text is 5 << 20 = 5242880 bytes, over the limit of 4194304.
    const struct {
        const char* file;
        std::string text;
        std::string error;
    } cases[] = {
        {"de.strings", "not json", "locales/de.strings: expected JSON"},
        {"de.strings", "[]",
         "locales/de.strings: expected an object of \"name\" and \"strings\", found array"},
        {"de.strings", R"({"name": "D"})", "locales/de.strings: /strings: expected \"strings\""},
        {"de.strings", R"({"strings": {}})", "locales/de.strings: expected the locale's \"name\""},
        {"de.strings", R"({"name": 1, "strings": {}})",
         "locales/de.strings: /name: expected a string, found number"},
        {"de.strings", Table("D", R"("a/b": 1)"),
         "locales/de.strings: /strings/a~1b: expected a string, found number"},
        {"de.strings", Table("D", R"("": "x")"),
         "locales/de.strings: /strings/: expected a key that is not empty"},
        {"de.strings", R"({"name": "D", "strings": {}, "extra": 1})", "/extra: expected only"},
        {"de.strings", Table("D", "\"a\": \"\xFF\""), "locales/de.strings: expected JSON"},
        {"de.strings", std::string(5 << 20, ' '),
         "locales/de.strings: expected a string table of at most 4194304 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        std::filesystem::remove_all(content.Root() / "locales");
        // A good table beside the bad one shows that one failure does not cost the others; the
        // German system then falls back to English.
        WriteTables({"en"});
        content.Write(std::string("locales/") + c.file, c.text);
        LogCapture log;
        Locales& locales = Start("de_DE");
        EXPECT_EQ(locales.Available().size(), 1u);
        EXPECT_EQ(locales.Selected(), "en");
        const std::vector<std::string> errors = log.LinesAt("error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], HasSubstr(c.error));

        world.reset();
        std::ostringstream out, err;
        // The validation command reads the same folder by itself and must report the same error
        // through its exit code and error stream.
        EXPECT_EQ(ValidateContentCommand(content.Root(), out, err), 1) << "--validate finds it too";
        EXPECT_THAT(err.str(), HasSubstr(c.error));
    }
}

TEST(ShippedStringTableTest, TheEnglishTableReadsAndEveryTextFormats) {
    const StringTables read = ReadStringTables(RIDGELINE_CONTENT_DIR);
    EXPECT_TRUE(read.errors.empty());
    ASSERT_FALSE(read.tables.empty());
    const StringTable& english = read.tables.front();
    EXPECT_EQ(english.locale.code, "en");
    EXPECT_EQ(english.locale.name, "English");
    // Each text is formatted with two arguments, so a malformed placeholder shows up here rather
    // than on screen.
    for (const auto& [key, text] : english.texts) {
        SCOPED_TRACE(key);
        EXPECT_NO_THROW(FormatText(text, {1, 2}));
    }
    // The number is rounded to a whole one, not cut: 42.6 becomes 43.
    EXPECT_EQ(FormatText(english.texts.at("ui.loading.progress"), {42.6}), "43%");
}

TEST(MatchLocaleTest, TheSystemsLanguageComesFromTheFirstVariableSet) {
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // The values are copied into strings, because the pointers from getenv may not survive the
    // setenv and unsetenv calls below.
    std::vector<std::pair<const char*, std::string>> saved;
    for (const char* name : names)
        if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
    // A null pointer means the variable is unset and "" that it is set but empty. The second case
    // shows that an empty one is passed over like an unset one.
    const struct {
        const char* all;
        const char* messages;
        const char* lang;
        const char* language;
    } cases[] = {
        {"de_DE", "fr_FR", "it_IT", "de_DE"},
        {"", "fr_FR", "it_IT", "fr_FR"},
        {nullptr, nullptr, "it_IT", "it_IT"},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        const char* values[] = {c.all, c.messages, c.lang};
        // This changes the environment of the whole test process, which is why it is put back at
        // the end.
        for (int i = 0; i < 3; ++i)
            values[i] ? setenv(names[i], values[i], 1) : unsetenv(names[i]);
        EXPECT_EQ(SystemLanguage(), c.language);
    }
    // Clearing the three first leaves a variable that was unset before the test unset again; the
    // saved ones are then restored.
    for (const char* name : names)
        unsetenv(name);
    for (const auto& [name, value] : saved)
        setenv(name, value.c_str(), 1);
}

} // namespace
} // namespace rl::test
