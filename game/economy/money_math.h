#pragma once
// Money is a signed 32-bit number in storage. A sum that leaves that range stops at its bound
// instead of wrapping: a wrap is undefined in C++ and would turn a rich player's balance negative.

#include <cstdint>
#include <limits>

namespace rl {

inline int SaturatingAdd(int a, int b) {
    const std::int64_t sum = std::int64_t{a} + std::int64_t{b};
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

} // namespace rl
