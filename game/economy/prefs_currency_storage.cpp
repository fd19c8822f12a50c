#include "game/economy/prefs_currency_storage.h"

#include "engine/core/log.h"
#include "platform/key_value_store.h"

namespace rl {

int PrefsCurrencyStorage::Value() {
    return _store->GetInt(kKey, 0);
}

void PrefsCurrencyStorage::SetValue(int value) {
    if (value == Value()) return;
    // A write that did not reach the disk raises nothing: listeners would show money that a
    // restart takes away.
    if (!_store->SetInt(kKey, value)) {
        log::Error(nullptr, "PrefsCurrencyStorage: the balance {} could not be stored under \"{}\".", value,
                   kKey);
        return;
    }
    _valueChanged.Raise();
}

bool PrefsCurrencyStorage::TrySpend(int amount) {
    if (amount < 0) return false;
    const int balance = Value();
    if (balance < amount) return false;
    SetValue(balance - amount);
    return true;
}

} // namespace rl
