#pragma once
// Shows an amount of money through the LocalizedText beside it, as the text's argument 0, and again
// each time it changes: the player's balance (the HUD) or the money earned in this attempt (the
// victory banner's reward, which the reward and the flips paid at the finish add to as it shows).
//
//     {"type": "MoneyText", "fields": {"_amount": "Balance"}}

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/economy/i_currency_storage.h"
#include "game/economy/i_session_currency_storage.h"

#include <cstdint>
#include <vector>

namespace rl {

enum class MoneyAmount : uint8_t { Balance, Session };

class MoneyText final : public Component {
public:
    void Construct(Ref<ICurrencyStorage> balance, Ref<ISessionCurrencyStorage> session) {
        _balance = balance;
        _session = session;
    }

    void CheckLoaded(std::vector<ContentProblem>& problems);
    static void Reflect(TypeBuilder<MoneyText>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // The event of the amount shown; null once its storage is gone (the scene tearing down).
    ListenerList<>* Changed();
    void Show();

    MoneyAmount _amount = MoneyAmount::Balance;

    Ref<ICurrencyStorage> _balance;
    Ref<ISessionCurrencyStorage> _session;
};

} // namespace rl
