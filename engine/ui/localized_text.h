#pragma once
// LocalizedText: sets the Text on its object to the selected locale's text for its key
// (platform/locales.h), formatted with its arguments (text_format.h), and again whenever the
// locale changes or the string tables come in; until then the text is empty.
//
//     {"type": "LocalizedText", "fields": {"_key": "ui.level.number", "_arguments": ["3"]}}
//
// A designer argument that is a number ("3", "-0.5") is passed as one, so that `{0:0}` rounds it;
// any other is text. A text whose format is malformed is logged, naming the key and locale, and
// shown as it is. An empty key (a widget with nothing to show) shows nothing.

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "engine/ui/text_format.h"
#include "platform/locales.h"

#include <string>
#include <vector>

namespace rl::ui {

class LocalizedText final : public Component {
public:
    const std::string& Key() const { return _key; }
    void SetKey(std::string key);
    // Replaces the designer's arguments.
    void SetArguments(std::vector<FormatArgument> arguments);
    // Sets the Text again now.
    void Refresh();

    static void Reflect(TypeBuilder<LocalizedText>& t);
    void CheckLoaded(std::vector<ContentProblem>& problems);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string _key;
    std::vector<std::string> _arguments;

    std::vector<FormatArgument> _values;
    LocaleSubscription _subscription;
};

class Text;

// Words `text` with `key` through the LocalizedText beside it, adding one when there is none, so
// that a change of locale words it again (a widget's label).
void ShowKey(Text& text, std::string key);

} // namespace rl::ui
