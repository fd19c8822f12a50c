#pragma once
// The check of loaded designer data for a vehicle part's list it cannot work without (its wheels,
// its reference transforms): at least one entry, and every entry naming something. Without it a
// vehicle would divide by the length of an empty list or take the first entry of none, and the
// NaN would reach the inversion record and the camera.

#include "engine/core/ref.h"
#include "engine/core/type_info.h"

#include <string>
#include <vector>

namespace rl {

// `field` is the list's designer name ("_references"); `what` names one entry ("a wheel").
template <class T>
void CheckRequiredParts(const std::vector<Ref<T>>& parts, const std::string& field, const std::string& what,
                        std::vector<ContentProblem>& problems) {
    if (parts.empty()) problems.push_back({"/" + field, "expected at least " + what + ", found none"});
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (!parts[i])
            problems.push_back({"/" + field + "/" + std::to_string(i), "expected " + what + ", found none"});
}

} // namespace rl
