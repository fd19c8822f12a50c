#pragma once
// One listener of a global event: who listens (the owner) and with which operation, plus the call.
//
// Listeners are told apart by that (owner, operation) pair, not by their callables, so the same
// component and method can subscribe and unsubscribe with handlers made at different times. Make
// them with Bind, which derives both identities from the object and the member function.

#include <functional>
#include <type_traits>
#include <utility>

namespace rl {

namespace detail {
// One object per member function, whose address names that operation.
template <auto Method>
inline constexpr char kOperationTag = 0;
} // namespace detail

template <class... TArgs>
struct GlobalEventHandlerOf {
    const void* Owner = nullptr;
    const void* Operation = nullptr;
    std::function<void(TArgs...)> Invoke;

    bool SameListener(const GlobalEventHandlerOf& other) const {
        return Owner == other.Owner && Operation == other.Operation;
    }

    // A handler that calls `Method` on `owner`. The owner must outlive its subscription.
    template <auto Method, class T>
    static GlobalEventHandlerOf Bind(T& owner) {
        return {IdentityOf(owner), &detail::kOperationTag<Method>,
                [&owner](TArgs... args) { (owner.*Method)(std::forward<TArgs>(args)...); }};
    }

private:
    // The whole object's address, so that the same object seen through different bases is one owner.
    template <class T>
    static const void* IdentityOf(T& owner) {
        if constexpr (std::is_polymorphic_v<T>)
            return dynamic_cast<const void*>(&owner);
        else
            return &owner;
    }
};

using GlobalEventHandler = GlobalEventHandlerOf<>;

} // namespace rl
