/*
 * Turns flip events into a text that shows at once and hides by the clock. OnFlipSeriesDone words
 * and shows the text and queues a hide time; Update drops the times that have come and hides the
 * text. The subscription lasts from OnEnable to OnDisable, which also empties the queue.
 */
#include "game/ui/flip_indicator.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/text_format.h"
#include "game/frame/global_event_handler.h"

#include <cmath>

namespace rl {
namespace {

using SeriesHandler = GlobalEventHandlerOf<int>;

} // namespace

void FlipIndicator::Reflect(TypeBuilder<FlipIndicator>& t) {
    t.Base<Component>()
        .Construct(&FlipIndicator::Construct)
        .Field("_tmpText", &FlipIndicator::_tmpText)
        .Field("_congratsDuration", &FlipIndicator::_congratsDuration)
        .Field("_format", &FlipIndicator::_format)
        .CheckLoaded(&FlipIndicator::CheckLoaded);
}

void FlipIndicator::CheckLoaded(std::vector<ContentProblem>& problems) {
    if (!_tmpText) problems.push_back({"/_tmpText", "expected the text that shows the flips, found none"});
    if (!std::isfinite(_congratsDuration) || _congratsDuration < 0.0f)
        problems.push_back({"/_congratsDuration", "expected seconds, 0 or more"});
    // The format is tried with a sample count of 1, so a malformed one is reported at load instead
    // of throwing at the first flip.
    try {
        ui::FormatText(_format, {1});
    } catch (const ui::FormatError& e) {
        problems.push_back({"/_format", std::string("expected a format of the flip count: ") + e.what()});
    }
}

void FlipIndicator::Awake() {
    SetShown(false);
}

void FlipIndicator::OnEnable() {
    _flipBonus->FlipSeriesDone().Add(SeriesHandler::Bind<&FlipIndicator::OnFlipSeriesDone>(*this));
}

void FlipIndicator::OnDisable() {
    if (FlipBonus* bonus = _flipBonus.Get())
        bonus->FlipSeriesDone().Remove(SeriesHandler::Bind<&FlipIndicator::OnFlipSeriesDone>(*this));
    // A hide left over from before would otherwise cut short a flip shown after the next enabling.
    _hideAt.clear();
    SetShown(false);
}

void FlipIndicator::OnFlipSeriesDone(int count) {
    if (ui::Text* text = _tmpText.Get()) text->SetText(ui::FormatText(_format, {count}));
    SetShown(true);
    // Appending keeps the queue sorted while the duration stays the same, and Update relies on
    // that by stopping at the first time still to come. With a duration of 1, flips at 10.0 and
    // 10.5 queue 11.0 and 11.5.
    _hideAt.push_back(GetWorld().Time().time + _congratsDuration);
}

void FlipIndicator::Update() {
    if (_hideAt.empty()) return;
    const double now = GetWorld().Time().time;
    std::size_t due = 0;
    while (due < _hideAt.size() && _hideAt[due] <= now)
        ++due;
    if (due == 0) return;
    _hideAt.erase(_hideAt.begin(), _hideAt.begin() + static_cast<std::ptrdiff_t>(due));
    SetShown(false);
}

void FlipIndicator::SetShown(bool shown) {
    if (ui::Text* text = _tmpText.Get()) text->GetGameObject().SetActive(shown);
}

} // namespace rl
