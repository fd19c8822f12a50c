/*
 * Acts on the result of a level in two stages. When the screen opens, the banner either grants the
 * reward or decides whether revival is on offer, depending on _result. A later click on a
 * ResultButton goes to the level loader or the revival offer, as _action says.
 */
#include "game/ui/result_banner.h"

#include "engine/scene/game_object.h"

namespace rl {

void ResultBanner::Reflect(TypeBuilder<ResultBanner>& t) {
    t.Base<Component>()
        .Implements<IScreenListener>()
        .Construct(&ResultBanner::Construct)
        .Field("_result", &ResultBanner::_result)
        .Field("_reviveButton", &ResultBanner::_reviveButton)
        .CheckLoaded(&ResultBanner::CheckLoaded);
}

void ResultBanner::CheckLoaded(std::vector<ContentProblem>& problems) {
    // A won banner never reads the field, so it may leave it empty.
    if (_result == LevelResult::Lost && !_reviveButton)
        problems.push_back({"/_reviveButton", "expected the revive button of the lose banner, found none"});
}

void ResultBanner::OnOpened(IGameScreen& /*screen*/) {
    if (_result == LevelResult::Won) {
        _reward->Grant();
        return;
    }
    // Set both ways at each opening, so a button hidden once returns when revival is possible.
    if (GameObject* revive = _reviveButton.Get()) revive->SetActive(_revivalOffer->CanRevive());
}

void ResultButton::Reflect(TypeBuilder<ResultButton>& t) {
    t.Base<ScreenButton>().Construct(&ResultButton::Construct).Field("_action", &ResultButton::_action);
}

void ResultButton::OnClick() {
    if (_used) return;
    // An ad closed early leaves the offer standing, so Revive may be pressed again; the others
    // have sent the scene on its way out.
    _used = _action != ResultAction::Revive;
    // _used is set before the action runs, so a click that arrives during Next or Retry is already
    // ignored.
    switch (_action) {
    case ResultAction::Next:
        _levelLoader->Reload();
        break;
    case ResultAction::Retry:
        _revivalOffer->Retry();
        break;
    case ResultAction::Revive:
        _revivalOffer->Revive();
        break;
    }
}

} // namespace rl
