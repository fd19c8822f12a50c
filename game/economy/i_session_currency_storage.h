#pragma once
// The money earned in the current level attempt. Each amount is credited to the balance the moment
// it is earned; this only remembers how much of the balance came from the attempt, so that a lost
// attempt can take it back and result screens can show and multiply it.

#include "game/frame/listener_list.h"

namespace rl {

class ISessionCurrencyStorage {
public:
    virtual ~ISessionCurrencyStorage() = default;

    virtual int Value() const = 0;
    // Earns `amount` in this attempt and credits it to the balance (the balance's ValueChanged
    // first, then this one's).
    virtual void Add(int amount) = 0;
    // Takes the attempt's money back off the balance, never below 0 and never more than the
    // attempt actually put there (a balance stopped at its bound took less than was earned). A
    // second call takes nothing more.
    virtual void TakeBackFromBalance() = 0;
    // After every Add.
    virtual ListenerList<>& ValueChanged() = 0;
};

} // namespace rl
