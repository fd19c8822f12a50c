// Widgets' designer data that cannot work is refused as it loads, naming the file and the field.
#include "tests/engine/ui/widget_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rl::test {
namespace {

// Loads one faulty widget at a time, written as designer JSON, and checks the single error that
// comes back. Each table row pairs a component with the field to blame and words the message must
// hold. LoadErrors writes the row into a template file of its own and returns what the loader
// reports.
class WidgetLoadErrorsTest : public WidgetWorld {};

TEST_F(WidgetLoadErrorsTest, EachBadFieldIsNamed) {
    struct Case {
        std::string component; // the widget's second component, after its UiImage
        std::string field;
        std::string says;
    };
    // Two options leave 0 to 1 as the choices, so a Dropdown _value of 2 is refused. The Toggle
    // row points _graphic at the UiImage on its own object, hence "another object".
    const Case cases[] = {
        {R"({"type": "Slider", "fields": {"_minValue": 5, "_maxValue": 1, "_value": 5}})", "_maxValue",
         "at least _minValue"},
        {R"({"type": "Slider", "fields": {"_maxValue": 10, "_value": 11}})", "_value",
         "from _minValue to _maxValue"},
        {R"({"type": "Slider", "fields": {"_maxValue": 10, "_wholeNumbers": true, "_value": 1.5}})", "_value",
         "whole number"},
        {R"({"type": "Slider", "fields": {"_direction": "Sideways"}})", "_direction", "Sideways"},
        {R"({"type": "NumericInputField", "fields": {"_kind": "Integer", "_value": 2.5}})", "_value",
         "whole number"},
        {R"({"type": "NumericInputField", "fields": {"_minValue": 0, "_maxValue": 9, "_value": -1}})",
         "_value", "0 to 9"},
        {R"({"type": "ScrollView", "fields": {}})", "_content", "content"},
        {R"({"type": "ScrollView", "fields": {"_content": {"ref": "WidgetRect"}, "_decelerationRate": 2}})",
         "_decelerationRate", "0 to 1"},
        {R"({"type": "ScrollView", "fields": {"_content": {"ref": "WidgetRect"}, "_snapDuration": -1}})",
         "_snapDuration", "0 or more"},
        {R"({"type": "Dropdown", "fields": {"_options": ["a", "b"], "_value": 2, "_list": {"ref": "WidgetRect"}}})",
         "_value", "0 to 1"},
        {R"({"type": "Dropdown", "fields": {"_options": ["a"], "_value": 0}})", "_list", "list"},
        {R"({"type": "Dropdown", "fields": {"_itemHeight": 0}})", "_itemHeight", "above 0"},
        {R"({"type": "Toggle", "fields": {"_graphic": {"ref": "WidgetImage"}}})", "_graphic",
         "another object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        const std::vector<ContentError> errors = LoadErrors(ElementJson(
            "Widget", 0, 0, 100, 100, R"({"type": "UiImage", "id": "WidgetImage"}, )" + c.component));
        // Exactly one, so a bad field brings no follow-on errors; the checks below also need
        // errors[0] to exist.
        ASSERT_EQ(errors.size(), 1u);
        // ElementJson puts the RectTransform at index 0 and the UiImage at 1, which leaves the
        // widget at 2.
        EXPECT_EQ(errors[0].jsonPath, "/template/children/0/components/2/fields/" + c.field);
        EXPECT_NE(errors[0].message.find(c.says), std::string::npos) << errors[0].message;
        // Searching from position 0 backwards can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(errors[0].file.rfind("ui/widgets_", 0), 0u) << errors[0].file;
    }
}

} // namespace
} // namespace rl::test
