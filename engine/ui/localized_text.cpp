/*
 * Keeps a Text showing the words for a key in the current locale. Changes of key or arguments,
 * enabling, and the locale system's change signal all lead to Refresh, which looks up the format,
 * fills in _values and sets the Text. The subscription lasts only while the component is enabled.
 */
#include "engine/ui/localized_text.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"

#include <charconv>

namespace rl::ui {
namespace {

FormatArgument DesignerArgument(const std::string& text) {
    double number = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole string must be consumed to count as a number: "3" becomes 3.0, while "3 km" stops
    // at the space and stays text.
    if (!text.empty() && error == std::errc() && end == text.data() + text.size()) return number;
    return text;
}

} // namespace

void LocalizedText::SetKey(std::string key) {
    _key = std::move(key);
    Refresh();
}

void LocalizedText::SetArguments(std::vector<FormatArgument> arguments) {
    _values = std::move(arguments);
    Refresh();
}

void LocalizedText::Awake() {
    // Rebuilds the values from the designer's strings, so arguments set before Awake are replaced.
    _values.clear();
    for (const std::string& argument : _arguments)
        _values.push_back(DesignerArgument(argument));
}

void LocalizedText::OnEnable() {
    if (ILocales* locales = GetWorld().FindSystem<ILocales>())
        _subscription = locales->SubscribeChanged([this] { Refresh(); });
    // Subscribing does not call the handler, and the locale may have changed while this was
    // disabled, so the text is set here too.
    Refresh();
}

void LocalizedText::OnDisable() {
    // The handler captures this component, so it must not stay subscribed once the component is
    // disabled.
    if (ILocales* locales = GetWorld().FindSystem<ILocales>()) locales->Unsubscribe(_subscription);
    _subscription = {};
}

void LocalizedText::Refresh() {
    Text* text = GetComponent<Text>();
    if (!text || !IsActiveAndEnabled()) return;
    ILocales* locales = GetWorld().FindSystem<ILocales>();
    if (_key.empty() || (locales && !locales->IsReady())) {
        text->SetText({});
        return;
    }
    // Without a locale system the key itself serves as the format.
    const std::string format = locales ? locales->Text(_key) : _key;
    try {
        text->SetText(FormatText(format, _values));
    } catch (const FormatError& e) {
        log::Error(this, "the text of '{}' in locale '{}' does not format ({}); shown as it is", _key,
                   locales ? locales->Selected() : std::string(), e.what());
        text->SetText(format);
    }
}

void ShowKey(Text& text, std::string key) {
    auto* localized = text.GetComponent<LocalizedText>();
    // A Text that has no LocalizedText yet gains one here; later calls find it and only change its
    // key.
    if (!localized) localized = &text.GetGameObject().AddComponent<LocalizedText>();
    localized->SetKey(std::move(key));
}

void LocalizedText::Reflect(TypeBuilder<LocalizedText>& t) {
    t.Base<Component>()
        .Field("_key", &LocalizedText::_key)
        .Field("_arguments", &LocalizedText::_arguments)
        .CheckLoaded(&LocalizedText::CheckLoaded);
}

void LocalizedText::CheckLoaded(std::vector<ContentProblem>& problems) {
    if (_key.empty()) problems.push_back({"/_key", "expected the key of a text, found \"\""});
    if (!GetGameObject().GetComponent<Text>())
        problems.push_back({"", "expected a Text on the LocalizedText's object, found none"});
}

} // namespace rl::ui
