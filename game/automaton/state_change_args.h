#pragma once
// A transition as the automaton reports it: the state left (null on Run) and the state entered.

#include <cstddef>
#include <functional>

namespace rl {

template <class T>
class IState;

template <class T>
class StateChangeArgs {
public:
    StateChangeArgs(IState<T>* oldState, IState<T>* newState)
        : _oldState(oldState)
        , _newState(newState) {}

    IState<T>* OldState() const { return _oldState; }
    IState<T>* NewState() const { return _newState; }

    friend bool operator==(const StateChangeArgs&, const StateChangeArgs&) = default;

    // Mixes both states so that (a, b) and (b, a) differ; a missing state counts as 0.
    std::size_t Hash() const { return HashOf(_oldState) * 397 ^ HashOf(_newState); }

private:
    static std::size_t HashOf(IState<T>* state) { return state ? std::hash<IState<T>*>{}(state) : 0; }

    IState<T>* _oldState;
    IState<T>* _newState;
};

} // namespace rl

template <class T>
struct std::hash<rl::StateChangeArgs<T>> {
    std::size_t operator()(const rl::StateChangeArgs<T>& args) const { return args.Hash(); }
};
