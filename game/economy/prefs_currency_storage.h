#pragma once
// The balance in the key-value store under "Currency" (absent reads as 0). No copy of it here:
// every read goes to the store and every change is written and made durable before ValueChanged's
// listeners run. One instance serves the whole run, from the start-up composition.

#include "engine/core/type_builder.h"
#include "game/economy/i_currency_storage.h"

namespace rl {

class IKeyValueStore;

class PrefsCurrencyStorage final : public ICurrencyStorage {
public:
    static constexpr const char* kKey = "Currency";

    explicit PrefsCurrencyStorage(IKeyValueStore& store)
        : _store(&store) {}

    bool TrySpend(int amount) override;
    int Value() override;
    // The value it already has writes nothing and raises nothing.
    void SetValue(int value) override;
    ListenerList<>& ValueChanged() override { return _valueChanged; }

    static void Reflect(TypeBuilder<PrefsCurrencyStorage>& t) { t.Implements<ICurrencyStorage>(); }

private:
    IKeyValueStore* _store;
    ListenerList<> _valueChanged;
};

} // namespace rl
