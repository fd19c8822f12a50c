#pragma once
// A state whose transitions are set in code: per trigger either a fixed target or a function that
// picks the target when the trigger arrives. Both kinds for one trigger: the function wins.
//
// Transitions are kept in insertion order and found by equality, so any trigger type that can be
// compared works, and a state's triggers enumerate in the order they were added.

#include "game/automaton/state.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace rl {

// Picks the target state of a transition: (automaton, trigger, the state being left) -> target.
template <class T>
using Transition = std::function<IState<T>*(IFsa<T>& fsa, const T& trigger, IState<T>& originalState)>;

template <class T>
class ConfigurableState final : public State<T> {
public:
    // Each replaces an earlier transition of the same kind for the same trigger.
    void Add(const T& trigger, Transition<T> transition) {
        Put(_parametrised, trigger, std::move(transition));
    }
    void Add(const T& trigger, IState<T>& target) { Put(_simple, trigger, &target); }

    void Remove(const T& trigger) {
        Erase(_parametrised, trigger);
        Erase(_simple, trigger);
    }
    bool ReactsOn(const T& trigger) const { return Find(_parametrised, trigger) || Find(_simple, trigger); }
    void ClearTriggers() {
        _parametrised.clear();
        _simple.clear();
    }

    void MakeTerminal() { this->SetTerminal(true); }
    void MakeNonTerminal() { this->SetTerminal(false); }

    // Triggers with a parametrised transition first, then those with a simple one; each once.
    std::vector<T> Triggers() const {
        std::vector<T> triggers;
        for (const auto& [trigger, transition] : _parametrised)
            triggers.push_back(trigger);
        for (const auto& [trigger, target] : _simple)
            if (!Find(_parametrised, trigger)) triggers.push_back(trigger);
        return triggers;
    }

protected:
    bool HandleTrigger(IFsa<T>& fsa, const T& trigger, IState<T>*& newState) override {
        if (const Transition<T>* transition = Find(_parametrised, trigger)) {
            newState = (*transition)(fsa, trigger, *this);
            return true;
        }
        if (IState<T>* const* target = Find(_simple, trigger)) {
            newState = *target;
            return true;
        }
        return false;
    }

private:
    template <class V>
    using Entries = std::vector<std::pair<T, V>>;

    template <class V>
    static const V* Find(const Entries<V>& entries, const T& trigger) {
        auto found =
            std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == trigger; });
        return found == entries.end() ? nullptr : &found->second;
    }
    template <class V>
    static void Put(Entries<V>& entries, const T& trigger, V value) {
        auto found =
            std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == trigger; });
        if (found != entries.end())
            found->second = std::move(value);
        else
            entries.emplace_back(trigger, std::move(value));
    }
    template <class V>
    static void Erase(Entries<V>& entries, const T& trigger) {
        std::erase_if(entries, [&](const auto& e) { return e.first == trigger; });
    }

    Entries<Transition<T>> _parametrised;
    Entries<IState<T>*> _simple;
};

} // namespace rl
