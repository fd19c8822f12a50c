/*
 * Adds an amount to the attempt's session amount and to the balance, each capped on its own, and
 * tallies the capped difference so that it can be taken back later.
 */
#include "game/economy/session_currency_storage.h"

#include "game/economy/money_math.h"

#include <algorithm>

namespace rl {

void SessionCurrencyStorage::Add(int amount) {
    SetValue(SaturatingAdd(_value, amount));
    ICurrencyStorage& balance = *_currencyStorage;
    const int before = balance.Value();
    const int after = SaturatingAdd(before, amount);
    balance.SetValue(after);
    // Between 0 and amount, so the difference cannot overflow.
    _credited = SaturatingAdd(_credited, after - before);
    _valueChanged.Raise();
}

void SessionCurrencyStorage::TakeBackFromBalance() {
    ICurrencyStorage& balance = *_currencyStorage;
    // Spending may have left less than _credited: 5 - 20 stops at 0.
    balance.SetValue(std::max(0, SaturatingAdd(balance.Value(), -_credited)));
    _credited = 0;
}

} // namespace rl
