#pragma once
// A series of flips in quick succession: the running count, raised at every flip of the series.
// DummyFlipBonus never raises it, for scenes that need the interface but pay no flip bonus.

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/frame/listener_list.h"

namespace rl {

class IFlipBonus {
public:
    virtual ~IFlipBonus() = default;
    // The series' count so far.
    virtual ListenerList<int>& FlipSeriesDone() = 0;
};

class DummyFlipBonus final : public Component, public IFlipBonus {
public:
    ListenerList<int>& FlipSeriesDone() override { return _flipSeriesDone; }

    static void Reflect(TypeBuilder<DummyFlipBonus>& t) { t.Base<Component>().Implements<IFlipBonus>(); }

private:
    ListenerList<int> _flipSeriesDone;
};

} // namespace rl
