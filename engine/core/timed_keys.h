#pragma once
// Keys a designer places along a time line (a curve's keyframes, a gradient's colours): the order
// check and the segment lookup they share. A Key has a float `time`.

#include "engine/core/errors.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace rl {

// ArgumentError ("<what> times must not decrease; 0.5 follows 1.0.") unless the keys are in
// non-decreasing time order; two keys at one time make a step.
template <class Key>
void RequireTimeOrder(const std::vector<Key>& keys, std::string_view what) {
    auto misplaced = std::adjacent_find(keys.begin(), keys.end(),
                                        [](const Key& a, const Key& b) { return b.time < a.time; });
    if (misplaced != keys.end())
        throw ArgumentError(std::string(what) + " times must not decrease; " +
                            std::to_string((misplaced + 1)->time) + " follows " +
                            std::to_string(misplaced->time) + ".");
}

// The first key after `time`, which lies strictly inside the keys' span; the key before it starts
// the segment. Keys at equal times are never a segment's ends, since `time` lies strictly before
// the upper one.
template <class Key>
typename std::vector<Key>::const_iterator SegmentEnd(const std::vector<Key>& keys, float time) {
    return std::upper_bound(keys.begin(), keys.end(), time,
                            [](float t, const Key& key) { return t < key.time; });
}

} // namespace rl
