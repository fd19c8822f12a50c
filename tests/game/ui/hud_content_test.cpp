// The HUD's and banners' parts as designers write them: each missing what it needs, or with a value
// it cannot use, is refused as its file loads, naming the file and the field (a part may have more
// than one such error; the one the case is about is among them).

#include "engine/assets/content.h"
#include "tests/support/content_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace rl::test {
namespace {

TEST(HudContent, PartsMissingWhatTheyNeedAreRefusedAtLoad) {
    struct Case {
        const char* name;
        const char* components;
        std::string pointer;
    };
    const Case cases[] = {
        {"a level number without its LocalizedText", R"({"type": "LevelNumberText"})",
         "/template/components/0/fields"},
        {"a money text without its LocalizedText",
         R"({"type": "MoneyText", "fields": {"_amount": "Session"}})", "/template/components/0/fields"},
        {"a money text of no known amount", R"({"type": "MoneyText", "fields": {"_amount": "Gems"}})",
         "/template/components/0/fields/_amount"},
        {"a flip indicator without its text", R"({"type": "FlipIndicator"})",
         "/template/components/0/fields/_tmpText"},
        {"a flip indicator whose format is broken",
         R"({"type": "FlipIndicator", "fields": {"_format": "Flip x{1}"}})",
         "/template/components/0/fields/_format"},
        {"a flip indicator shown for negative seconds",
         R"({"type": "FlipIndicator", "fields": {"_congratsDuration": -1}})",
         "/template/components/0/fields/_congratsDuration"},
        {"a lose banner without its revive button",
         R"({"type": "ResultBanner", "fields": {"_result": "Lost"}})",
         "/template/components/0/fields/_reviveButton"},
        {"a result button without a button", R"({"type": "ResultButton", "fields": {"_action": "Retry"}})",
         "/template/components/0/fields"},
        {"a default key without a button", R"({"type": "KeyboardButton"})", "/template/components/0/fields"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentWorld content;
        const std::vector<ContentError> errors = content.PartErrors(c.components);
        const bool named = std::any_of(errors.begin(), errors.end(), [&](const ContentError& e) {
            return e.file == "templates/part.json" && e.jsonPath == c.pointer;
        });
        EXPECT_TRUE(named) << ::testing::PrintToString(errors);
    }
}

} // namespace
} // namespace rl::test
