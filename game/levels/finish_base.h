#pragma once
// The base of finish lines: the attempt's FinishBlock, taken from the game scene's container as the
// line is created, and the Entered event that plays the finish effects.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/frame/listener_list.h"
#include "game/levels/finish_block.h"
#include "game/levels/i_finish.h"

namespace rl {

class FinishBase : public Component, public IFinish {
public:
    GameObject& Transform() const override { return GetGameObject(); }
    // A loss closed every finish line of this attempt.
    bool IsBlocked() const { return _finishBlock->IsBlocked(); }
    FinishBlock& Block() const { return *_finishBlock; }
    // Sender: the finish.
    ListenerList<FinishBase&>& Entered() { return _entered; }

    static void Reflect(TypeBuilder<FinishBase>& t) { t.Base<Component>().Implements<IFinish>(); }

protected:
    // Throws InvalidOperationError naming the finish when no container offers a FinishBlock.
    void Awake() override;
    virtual void OnEntered() { _entered.Raise(*this); }

private:
    Ref<FinishBlock> _finishBlock;
    ListenerList<FinishBase&> _entered;
};

} // namespace rl
