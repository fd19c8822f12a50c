#pragma once
// The load check of a screen part that works on another component of its own object.

#include "engine/core/type_info.h"
#include "engine/scene/component.h"

#include <string>
#include <vector>

namespace rl {

template <class T>
void CheckNeighbour(const Component& part, const char* what, std::vector<ContentProblem>& problems) {
    if (!part.GetComponent<T>())
        problems.push_back({"", std::string("expected ") + what + " on the same object, found none"});
}

} // namespace rl
