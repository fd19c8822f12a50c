/*
 * Turns clicks, outside presses and calls from code into one open flag and one selected index.
 * Clicks, Open and Close go through Apply, which asks DropdownAfterClick for the next state, shows
 * or hides the list, then stores the selection. Rows are built lazily: new options only mark them
 * stale, and ShowList rebuilds them while the list is open.
 */
#include "engine/ui/dropdown.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/press_outside.h"
#include "engine/ui/rect_transform.h"

#include <fmt/format.h>

namespace rl::ui {

void DropdownItem::OnPointerClick(const PointerEventData& /*event*/) {
    if (Dropdown* dropdown = _dropdown.Get()) dropdown->Apply(DropdownHit::Option, _index);
}

void Dropdown::SetOptions(std::vector<std::string> options) {
    _options = std::move(options);
    _itemsStale = true;
    if (_open) ShowList();
    // Clamps the old index to the new options: index 4 cut down to two options becomes 1 and
    // raises the event. An index that still fits raises nothing, even if its text differs.
    SetValue(_value);
}

void Dropdown::SetValue(int32_t index) {
    const int32_t next = ClampDropdownIndex(index, static_cast<int32_t>(_options.size()));
    // Compared after clamping, so asking for an index past the end while the last option is
    // selected raises nothing.
    if (next == _value) return;
    _value = next;
    _valueChanged.Raise(_value);
}

std::string Dropdown::CaptionKey() const {
    return _value >= 0 && _value < static_cast<int32_t>(_options.size()) ? _options[std::size_t(_value)]
                                                                         : std::string();
}

void Dropdown::Open() {
    // A caption hit toggles, so without the check on _open this would close a list that is already
    // open.
    if (!_open && !_options.empty()) Apply(DropdownHit::Caption, -1);
}

void Dropdown::Close() {
    if (_open) Apply(DropdownHit::Outside, -1);
}

void Dropdown::SetInteractable(bool interactable) {
    _interactable = interactable;
    // Rows do not look at _interactable themselves, so the list has to be shut to stop further
    // picks.
    if (!interactable) Close();
}

std::vector<DropdownItem*> Dropdown::Items() const {
    std::vector<DropdownItem*> items;
    for (const Ref<GameObject>& row : _rows)
        if (row)
            if (auto* item = row->GetComponent<DropdownItem>()) items.push_back(item);
    return items;
}

void Dropdown::OnPointerClick(const PointerEventData& /*event*/) {
    if (!_interactable) return;
    // Makes the next Update skip its outside check, so that it cannot undo the click handled here.
    _clickedThisFrame = true;
    Apply(DropdownHit::Caption, -1);
}

void Dropdown::Apply(DropdownHit hit, int32_t option) {
    const DropdownState next =
        DropdownAfterClick({_open, _value}, hit, option, static_cast<int32_t>(_options.size()));
    // Order matters: ShowList reads _open, and SetValue comes last so that ValueChanged handlers
    // already find the list in its new state.
    _open = next.open;
    ShowList();
    SetValue(next.selected);
}

void Dropdown::Update() {
    // Cleared even while the list is closed, so a click holds back one Update and no later one.
    const bool clicked = std::exchange(_clickedThisFrame, false);
    // The dropdown's own rectangle counts as inside: otherwise a press on the caption would close
    // the list and the click that follows would open it again.
    if (_open && !clicked && PointerWentDownOutside(GetWorld(), {GetComponent<RectTransform>(), _list.Get()}))
        Close();
}

void Dropdown::ShowList() {
    RectTransform* list = _list.Get();
    if (!list) return;
    // Rows are made before the list is activated, so it never appears with outdated ones.
    if (_open && _itemsStale) MakeItems();
    if (list->GetGameObject().ActiveSelf() != _open) list->GetGameObject().SetActive(_open);
}

void Dropdown::MakeItems() {
    _itemsStale = false;
    RectTransform& list = *_list.Get();
    for (const Ref<GameObject>& row : _rows)
        if (row) GetWorld().Destroy(*row.Get());
    _rows.clear();
    const auto count = static_cast<int32_t>(_options.size());
    // Keeps the width and fits the height to the rows: three options at 40 units make 120.
    list.SetSizeDelta({list.SizeDelta().x, _itemHeight * static_cast<float>(count)});
    GameObject& parent = list.GetGameObject();
    for (int32_t i = 0; i < count; ++i) {
        GameObject& row = GetWorld().CreateHierarchy(
            parent.GetScene(), fmt::format("Option {}", i),
            [&](GameObject& object) {
                auto& rect = object.AddComponent<RectTransform>();
                // Anchored along the list's top edge with the pivot at the row's top, so a width
                // delta of 0 spans the list and row 2 at height 40 sits at -80.
                rect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
                rect.SetPivot({0.5f, 1.0f});
                rect.SetAnchoredPosition({0.0f, -_itemHeight * static_cast<float>(i)});
                rect.SetSizeDelta({0.0f, _itemHeight});
                object.AddComponent<Image>().SetColor(_itemColor);
                auto& item = object.AddComponent<DropdownItem>();
                item._dropdown = RefTo(*this);
                item._index = i;
                item._label = _options[std::size_t(i)];
            },
            &parent);
        _rows.push_back(RefTo(row));
    }
}

void Dropdown::Awake() {
    // Assigned directly rather than through SetValue, so that loading raises no ValueChanged.
    _value = ClampDropdownIndex(_value, static_cast<int32_t>(_options.size()));
    ShowList();
}

void Dropdown::OnDisable() {
    _open = false;
    ShowList();
}

void Dropdown::CheckLoaded(std::vector<ContentProblem>& problems) {
    const auto count = static_cast<int32_t>(_options.size());
    // With no options any index is accepted, since Awake turns it into -1.
    if (count > 0 && (_value < 0 || _value >= count))
        problems.push_back(
            {"/_value", fmt::format("expected an option's index, 0 to {}, found {}", count - 1, _value)});
    if (!(_itemHeight > 0.0f))
        problems.push_back({"/_itemHeight", fmt::format("expected a height above 0, found {}", _itemHeight)});
    if (count > 0 && !_list)
        problems.push_back({"/_list", "expected the list that shows the options, found none"});
}

void Dropdown::Reflect(TypeBuilder<Dropdown>& t) {
    t.Base<Component>()
        .Implements<IPointerClickHandler>()
        .Field("_options", &Dropdown::_options)
        .Field("_value", &Dropdown::_value)
        .Field("_list", &Dropdown::_list)
        .Field("_itemHeight", &Dropdown::_itemHeight)
        .Field("_itemColor", &Dropdown::_itemColor)
        .Field("_interactable", &Dropdown::_interactable)
        .CheckLoaded(&Dropdown::CheckLoaded);
}

} // namespace rl::ui
