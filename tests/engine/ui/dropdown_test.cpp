#include "engine/render/headless_renderer.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/widget_world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace rl::test {
namespace {

using ui::Dropdown;

// A dropdown of 200 x 40 at (100, 500) with three options, its list (rows of 40) below it, shut,
// and its caption across it.
class DropdownTest : public WidgetWorld {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder.Root() / "fonts");
        std::filesystem::copy_file(std::filesystem::path(RIDGELINE_CONTENT_DIR) / kFont,
                                   folder.Root() / kFont);
        std::string list = ElementJson("List", 0, -120, 200, 0, kImage);
        list.replace(list.find(R"("components")"), 0, R"("active": false, )");
        const std::string caption = ElementJson("Caption", 0, 0, 200, 40,
                                                fmt::format(R"({{"type": "Text", "id": "caption",
            "fields": {{"_font": {{"asset": "{}"}}, "_fontSize": 20, "_color": "#102030",
            "_horizontalAlignment": "Center", "_verticalAlignment": "Middle", "_wrap": false}}}})",
                                                            kFont));
        Load(ElementJson("Dropdown", 100, 500, 200, 40,
                         kImage +
                             R"(, {"type": "Dropdown", "fields": {"_options": ["quality.low", "quality.mid",
                         "quality.high"], "_value": 1, "_list": {"ref": "ListRect"}, "_itemHeight": 40,
                         "_captionText": {"ref": "caption"}}})",
                         list + ", " + caption));
        dropdown = &Find<Dropdown>("Dropdown");
        dropdown->ValueChanged().Subscribe([this](int32_t index) { changes.push_back(index); });
    }
    bool ListShown() { return dropdown->GetGameObject().Child(0).ActiveSelf(); }
    // The screen point of option `index`'s row (the list's top edge is the dropdown's bottom).
    static glm::vec2 Row(int index) { return Screen(200, 500 - 20 - 40.0f * float(index)); }

    const std::string& Caption() { return Find<ui::Text>("Caption").GetText(); }

    static constexpr const char* kFont = "fonts/DejaVuSans-Bold.ttf";
    Dropdown* dropdown = nullptr;
    std::vector<int32_t> changes;
};

TEST_F(DropdownTest, AClickOpensTheListAndAnOptionSelectsAndClosesIt) {
    EXPECT_EQ(dropdown->CaptionKey(), "quality.mid");
    EXPECT_FALSE(ListShown());
    Click(Screen(200, 520));
    ASSERT_TRUE(dropdown->IsOpen());
    EXPECT_TRUE(ListShown());
    ASSERT_EQ(dropdown->Items().size(), 3u);
    EXPECT_EQ(dropdown->Items()[2]->Label(), "quality.high");
    Click(Row(2));
    EXPECT_FALSE(dropdown->IsOpen());
    EXPECT_FALSE(ListShown());
    EXPECT_EQ(dropdown->Value(), 2);
    EXPECT_EQ(changes, std::vector<int32_t>{2});
    // Open again: the same option is no change; the caption closes it again.
    Click(Screen(200, 520));
    Click(Row(2));
    Click(Screen(200, 520));
    Click(Screen(200, 520));
    EXPECT_FALSE(dropdown->IsOpen());
    EXPECT_EQ(changes, std::vector<int32_t>{2});
}

TEST_F(DropdownTest, APressOutsideClosesWithoutSelecting) {
    Click(Screen(200, 520));
    Pointer(PointerPhase::Began, Screen(900, 100));
    EXPECT_FALSE(dropdown->IsOpen()) << "closed as the press goes down";
    Pointer(PointerPhase::Ended, Screen(900, 100));
    Click(Row(0));
    EXPECT_EQ(dropdown->Value(), 1) << "a shut list's rows are not there to click";
    EXPECT_TRUE(changes.empty());
    dropdown->SetInteractable(false);
    Click(Screen(200, 520));
    EXPECT_FALSE(dropdown->IsOpen()) << "not interactable";
}

TEST_F(DropdownTest, TheSelectedIndexIsClampedToTheOptions) {
    dropdown->SetValue(7);
    EXPECT_EQ(dropdown->Value(), 2);
    dropdown->SetOptions({"only"});
    EXPECT_EQ(dropdown->Value(), 0);
    dropdown->SetOptions({});
    EXPECT_EQ(dropdown->Value(), -1);
    EXPECT_EQ(dropdown->CaptionKey(), "");
    EXPECT_EQ(changes, (std::vector<int32_t>{2, 0, -1}));
    Click(Screen(200, 520));
    EXPECT_FALSE(dropdown->IsOpen()) << "nothing to show";
}

// The words are Texts the dropdown sets: the caption follows the selected option, each row's label
// is its option in the caption's style, and both are drawn.
TEST_F(DropdownTest, TheCaptionAndEachRowShowTheirOptionAsText) {
    struct Step {
        std::function<void(Dropdown&)> change;
        const char* caption;
    };
    const Step steps[] = {
        {[](Dropdown&) {}, "quality.mid"},
        {[](Dropdown& d) { d.SetValue(0); }, "quality.low"},
        {[](Dropdown& d) {
             d.SetOptions({"quality.off", "quality.on"});
         },
         "quality.off"},
        {[](Dropdown& d) { d.SetOptions({}); }, ""},
        {[](Dropdown& d) {
             d.SetOptions({"a", "b", "c"});
         },
         "a"},
    };
    for (const Step& step : steps) {
        step.change(*dropdown);
        EXPECT_EQ(Caption(), step.caption);
    }
    dropdown->SetValue(1);
    Frames(1);
    const std::size_t shutQuads = world.FindSystem<HeadlessRenderer>()->LastUi().quads.size();
    Click(Screen(200, 520));
    ASSERT_EQ(dropdown->Items().size(), 3u);
    const ui::Text& caption = Find<ui::Text>("Caption");
    for (const ui::DropdownItem* item : dropdown->Items()) {
        SCOPED_TRACE(item->Label());
        ASSERT_EQ(item->GetGameObject().ChildCount(), 1u);
        const auto* label = item->GetGameObject().Child(0).GetComponent<ui::Text>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetText(), item->Label());
        EXPECT_EQ(label->GetFont(), caption.GetFont());
        EXPECT_EQ(label->FontSize(), caption.FontSize());
        EXPECT_EQ(label->GetColor(), caption.GetColor());
        EXPECT_EQ(label->GetHorizontalAlignment(), caption.GetHorizontalAlignment());
        EXPECT_EQ(label->LastLayout().quads.size(), 1u) << "its one letter, laid out to be drawn";
    }
    // The list's background, and each row's with its one letter.
    EXPECT_EQ(world.FindSystem<HeadlessRenderer>()->LastUi().quads.size(), shutQuads + 1 + 3 * 2);
    Click(Row(2));
    EXPECT_EQ(Caption(), "c");
}

} // namespace
} // namespace rl::test
