#pragma once
// The player's one persistent balance. Everything that pays or charges money goes through this (or
// through the level attempt's session amount, which credits it); nothing keeps a balance of its own.

#include "game/frame/listener_list.h"

namespace rl {

class ICurrencyStorage {
public:
    virtual ~ICurrencyStorage() = default;

    // Charges `amount` if the balance covers it. A negative amount is refused (false, nothing
    // changes): charging it would pay money.
    virtual bool TrySpend(int amount) = 0;
    virtual int Value() = 0;
    // Replaces the balance. Callers that pay read Value and write SaturatingAdd(Value, amount).
    virtual void SetValue(int value) = 0;
    // After the balance changed, once the new value is on disk.
    virtual ListenerList<>& ValueChanged() = 0;
};

} // namespace rl
