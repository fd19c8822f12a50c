/*
 * Reads the monotonic clock in seconds; only differences between readings mean anything.
 */
#include "engine/core/clock.h"

#include <chrono>

namespace rl {

double SteadyClock::NowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace rl
