#pragma once
// For tests of argument checks: which argument a call rejected as missing.

#include "engine/core/errors.h"

#include <string>

namespace rl::test {

// The ParamName() of the ArgumentNullError that `call` throws, or "none".
template <class F>
std::string NullArgumentName(F&& call) {
    try {
        call();
    } catch (const ArgumentNullError& e) {
        return e.ParamName();
    }
    return "none";
}

} // namespace rl::test
