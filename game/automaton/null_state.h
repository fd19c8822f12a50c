#pragma once
// A state no trigger leaves: a placeholder, or an end the automaton rests in.

#include "game/automaton/state.h"

namespace rl {

template <class T>
class NullState final : public State<T> {
protected:
    bool HandleTrigger(IFsa<T>&, const T&, IState<T>*&) override { return false; }
};

} // namespace rl
