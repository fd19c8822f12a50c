/*
 * Links one of two money storages to a localized text. _amount picks the storage at each step:
 * subscribing, reading and unsubscribing. A change event carries no value, so Show reads the
 * amount back from the storage.
 */
#include "game/ui/money_text.h"

#include "engine/ui/localized_text.h"
#include "game/frame/global_event_handler.h"
#include "game/screens/required_neighbour.h"

namespace rl {

void MoneyText::Reflect(TypeBuilder<MoneyText>& t) {
    t.Base<Component>()
        .Construct(&MoneyText::Construct)
        .Field("_amount", &MoneyText::_amount)
        .CheckLoaded(&MoneyText::CheckLoaded);
}

void MoneyText::CheckLoaded(std::vector<ContentProblem>& problems) {
    CheckNeighbour<ui::LocalizedText>(*this, "a LocalizedText", problems);
}

// Serves OnDisable, where a missing storage is acceptable; OnEnable uses the Ref directly so that
// it fails loudly.
ListenerList<>* MoneyText::Changed() {
    if (_amount == MoneyAmount::Balance) return _balance ? &_balance->ValueChanged() : nullptr;
    return _session ? &_session->ValueChanged() : nullptr;
}

void MoneyText::OnEnable() {
    // Empty storages throw here, naming the type, as a Ref used without its object does.
    if (_amount == MoneyAmount::Balance)
        _balance->ValueChanged().Add(GlobalEventHandler::Bind<&MoneyText::Show>(*this));
    else
        _session->ValueChanged().Add(GlobalEventHandler::Bind<&MoneyText::Show>(*this));
    // The event tells only of later changes, so the present amount is shown here.
    Show();
}

void MoneyText::OnDisable() {
    // _amount must not change while enabled, or the handler would be sought in the other storage's
    // event and stay in the first.
    if (ListenerList<>* changed = Changed())
        changed->Remove(GlobalEventHandler::Bind<&MoneyText::Show>(*this));
}

void MoneyText::Show() {
    const int value = _amount == MoneyAmount::Balance ? _balance->Value() : _session->Value();
    if (auto* localized = GetComponent<ui::LocalizedText>()) localized->SetArguments({value});
}

} // namespace rl
