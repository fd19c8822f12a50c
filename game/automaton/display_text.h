#pragma once
// The texts that name automata, states and triggers in the automaton's log lines: an engine
// object (a component, an asset) by its display name, a printable value as printed, anything
// else by its type. Nothing names itself as empty: a missing state prints as nothing.

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/type_info.h"

#include <spdlog/fmt/fmt.h>

#include <string>
#include <type_traits>
#include <typeinfo>

namespace rl {

namespace detail {

template <class X>
std::string TextOfPointee(const X* value) {
    if (!value) return {};
    if constexpr (std::is_polymorphic_v<X>) {
        if (const auto* object = dynamic_cast<const Object*>(value)) return object->DisplayName();
        return DemangledName(typeid(*value).name());
    } else if constexpr (fmt::is_formattable<X>::value) {
        return fmt::format("{}", *value);
    } else {
        return DemangledName(typeid(X).name());
    }
}

template <class>
inline constexpr bool kIsRef = false;
template <class U>
inline constexpr bool kIsRef<Ref<U>> = true;

} // namespace detail

// A pointer or Ref names what it points at; anything else names itself.
template <class X>
std::string AutomatonText(const X& value) {
    if constexpr (std::is_pointer_v<X>)
        return detail::TextOfPointee(value);
    else if constexpr (detail::kIsRef<X>)
        return detail::TextOfPointee(value.Get());
    else
        return detail::TextOfPointee(&value);
}

} // namespace rl
