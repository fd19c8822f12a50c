#pragma once
// The attempt's session amount on the game scene: 0 when the scene loads (every attempt loads it
// anew), never stored.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/economy/i_currency_storage.h"
#include "game/economy/i_session_currency_storage.h"

namespace rl {

class SessionCurrencyStorage final : public Component, public ISessionCurrencyStorage {
public:
    void Construct(Ref<ICurrencyStorage> currencyStorage) { _currencyStorage = currencyStorage; }

    int Value() const override { return _value; }
    void Add(int amount) override;
    void TakeBackFromBalance() override;
    ListenerList<>& ValueChanged() override { return _valueChanged; }

    static void Reflect(TypeBuilder<SessionCurrencyStorage>& t) {
        t.Base<Component>().Implements<ISessionCurrencyStorage>().Construct(
            &SessionCurrencyStorage::Construct);
    }

private:
    void SetValue(int value) { _value = value; }

    Ref<ICurrencyStorage> _currencyStorage;
    int _value = 0;
    // What the attempt moved the balance by: less than _value when the balance stopped at its bound.
    int _credited = 0;
    ListenerList<> _valueChanged;
};

} // namespace rl
