#pragma once
// Dropdown: one of a list of options, picked from a list that a click opens.
//
//     {"type": "Dropdown", "fields": {"_options": ["settings.quality.low", "settings.quality.high"],
//         "_value": 1, "_list": {"ref": "list"}, "_itemHeight": 40, "_itemColor": "#FFFFFF",
//         "_interactable": true}}
//
// The options are text keys. A click on the dropdown opens its list (`_list`, an element that is
// shown only while open, made as high as its options: with its pivot at its top it grows down) and a
// second click closes it. The list has a row for each option, made as it first opens (and again when the
// options change): an element of `_itemHeight` canvas units across the list, drawn in `_itemColor`,
// carrying a DropdownItem. A click on a row selects its option and closes the list; a press anywhere
// outside the dropdown and its list closes it with nothing selected (that press still goes on to
// whatever is under it). ValueChanged is raised once for each change of the selected index.
//
// The selected index is clamped to the options (-1 while there are none). Text drawing comes with
// the UI's text: until then CaptionKey and each row's Label are the keys a label component shows.
// Designer data: a `_value` outside the options, an `_itemHeight` not above 0, or options with no
// `_list` to show them in, is a load error naming the field.

#include "engine/core/color.h"
#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "engine/ui/dropdown_state.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_event.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rl {
class GameObject;
}

namespace rl::ui {

class Dropdown;
class RectTransform;

// A row of a dropdown's open list.
class DropdownItem final : public Component, public IPointerClickHandler {
public:
    int32_t Index() const { return _index; }
    // The option's text key.
    const std::string& Label() const { return _label; }

    void OnPointerClick(const PointerEventData& event) override;

    static void Reflect(TypeBuilder<DropdownItem>& t) {
        t.Base<Component>().Implements<IPointerClickHandler>();
    }

private:
    friend class Dropdown;
    Ref<Dropdown> _dropdown;
    int32_t _index = 0;
    std::string _label;
};

class Dropdown final : public Component, public IPointerClickHandler {
public:
    const std::vector<std::string>& Options() const { return _options; }
    // The selected index is clamped to the new options (raising ValueChanged if that moves it).
    void SetOptions(std::vector<std::string> options);
    int32_t Value() const { return _value; }
    void SetValue(int32_t index);
    // The selected option's text key; empty with none.
    std::string CaptionKey() const;
    bool IsOpen() const { return _open; }
    void Open();
    void Close();
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    // The rows of the open list, in the options' order (made as it first opens).
    std::vector<DropdownItem*> Items() const;

    UiEvent<int32_t>& ValueChanged() { return _valueChanged; }

    void OnPointerClick(const PointerEventData& event) override;

    static void Reflect(TypeBuilder<Dropdown>& t);
    void CheckLoaded(std::vector<ContentProblem>& problems);

protected:
    void Awake() override;
    void OnDisable() override;
    void Update() override;

private:
    friend class DropdownItem;
    void Apply(DropdownHit hit, int32_t option);
    void ShowList();
    void MakeItems();

    std::vector<std::string> _options;
    int32_t _value = 0;
    Ref<RectTransform> _list;
    float _itemHeight = 40.0f;
    Color _itemColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool _interactable = true;

    bool _open = false;
    bool _itemsStale = true;
    bool _clickedThisFrame = false;
    std::vector<Ref<GameObject>> _rows;
    UiEvent<int32_t> _valueChanged;
};

} // namespace rl::ui
