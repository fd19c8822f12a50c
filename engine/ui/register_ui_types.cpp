/*
 * Fills the type registry with all that UI content can name: the pointer interfaces first, then
 * enums and component types, and last the string table's files. The strings are the spelling used
 * in content, as in a field's `"_kind": "Integer"`, so renaming one breaks the data that uses it.
 * A new UI component or enum needs its line here.
 */
#include "engine/ui/register_ui_types.h"

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick_view.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/localized_text.h"
#include "engine/ui/model_view.h"
#include "engine/ui/numeric_input_field.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/string_table.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_particles.h"
#include "engine/ui/world_follower.h"

namespace rl::ui {

void RegisterUiTypes() {
    // Comes ahead of the component types, some of which name these interfaces in their Reflect, as
    // NumericInputField does.
    RegisterPointerEventInterfaces();
    DefineEnum<CanvasRenderMode>("CanvasRenderMode", {{"ScreenSpace", 0}, {"WorldSpace", 1}});
    DefineEnum<FillMethod>("FillMethod", {{"None", 0}, {"Horizontal", 1}, {"Vertical", 2}, {"Radial", 3}});
    // Numbered around the rectangle, so opposite sides differ by 2: Bottom 0 and Top 2, Right 1
    // and Left 3.
    DefineEnum<FillOrigin>("FillOrigin", {{"Bottom", 0}, {"Right", 1}, {"Top", 2}, {"Left", 3}});
    DefineEnum<ButtonTransition>("ButtonTransition", {{"None", 0}, {"ColorTint", 1}, {"SpriteSwap", 2}});
    // Numbered row by row, three to a row: the value is row * 3 + column, so MiddleRight is 1 * 3
    // + 2 = 5.
    DefineEnum<ChildAlignment>("ChildAlignment", {{"UpperLeft", 0},
                                                  {"UpperCenter", 1},
                                                  {"UpperRight", 2},
                                                  {"MiddleLeft", 3},
                                                  {"MiddleCenter", 4},
                                                  {"MiddleRight", 5},
                                                  {"LowerLeft", 6},
                                                  {"LowerCenter", 7},
                                                  {"LowerRight", 8}});
    DefineType<RectTransform>("RectTransform");
    DefineType<Canvas>("Canvas");
    DefineType<CanvasGroup>("CanvasGroup");
    // Defined ahead of RawImage, which names it as its base.
    DefineType<Graphic>("Graphic");
    // "Image" is the imported picture's asset type; the UI element that draws one is UiImage.
    DefineType<Image>("UiImage");
    DefineType<RawImage>("RawImage");
    DefineType<UiModelView>("UiModelView");
    DefineType<UiParticles>("UiParticles");
    DefineType<Button>("Button");
    DefineType<RectMask>("RectMask");
    DefineType<WorldPointFollower>("WorldPointFollower");
    // The horizontal directions are 0 and 1 and the vertical ones 2 and 3, with the reversed
    // direction next to its opposite.
    DefineEnum<SliderDirection>(
        "SliderDirection", {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
    // The type of NumericInputField's `_kind` field, registered before that component.
    DefineEnum<NumberKind>("NumberKind", {{"Integer", 0}, {"Decimal", 1}});
    DefineType<ToggleGroup>("ToggleGroup");
    DefineType<Toggle>("Toggle");
    DefineType<Slider>("Slider");
    DefineType<ScrollView>("ScrollView");
    DefineType<NumericInputField>("NumericInputField");
    DefineType<Dropdown>("Dropdown");
    DefineType<JoystickView>("JoystickView");
    DefineType<DropdownItem>("DropdownItem");
    // The general group goes first, followed by the more specific ones.
    DefineType<LayoutGroup>("LayoutGroup");
    DefineType<LinearLayoutGroup>("LinearLayoutGroup");
    DefineType<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    DefineType<VerticalLayoutGroup>("VerticalLayoutGroup");
    DefineType<GridLayoutGroup>("GridLayoutGroup");
    // Horizontal and vertical alignment are separate enums, unlike ChildAlignment, which packs
    // both into one value.
    DefineEnum<HorizontalAlignment>("HorizontalAlignment", {{"Left", 0}, {"Center", 1}, {"Right", 2}});
    DefineEnum<VerticalAlignment>("VerticalAlignment", {{"Top", 0}, {"Middle", 1}, {"Bottom", 2}});
    DefineType<Text>("Text");
    DefineType<LocalizedText>("LocalizedText");
    RegisterStringTableFiles();
}

} // namespace rl::ui
