#pragma once

namespace rl {

// The automaton's non-generic types and the game flow's automaton over trigger names (easy_fsa.h);
// other components over a concrete trigger type register with the game layer that chooses it.
void RegisterAutomatonTypes();

} // namespace rl
