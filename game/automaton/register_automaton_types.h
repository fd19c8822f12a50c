#pragma once

namespace rl {

// The automaton's non-generic types; the components over a concrete trigger type register with
// the game layer that chooses the trigger.
void RegisterAutomatonTypes();

} // namespace rl
