/*
 * Keeps one time scale per requester name and works out the smallest on demand, so taking a
 * request back needs no other update.
 */
#include "engine/core/time_scale_requests.h"

#include "engine/core/errors.h"

#include <algorithm>
#include <cmath>

namespace rl {

void TimeScaleRequests::Request(std::string_view requester, double scale) {
    if (requester.empty()) throw ArgumentError("A time-scale request needs the name of who asks.");
    // NaN would pass the second test alone, and the comparisons in Effective need ordered values.
    if (!std::isfinite(scale) || scale < 0.0)
        throw ArgumentOutOfRangeError("scale", "'" + std::string(requester) +
                                                   "' asked for a time scale that is not 0 or more.");
    _scales.insert_or_assign(std::string(requester), scale);
}

bool TimeScaleRequests::Remove(std::string_view requester) {
    const auto found = _scales.find(requester);
    if (found == _scales.end()) return false;
    _scales.erase(found);
    return true;
}

bool TimeScaleRequests::Has(std::string_view requester) const {
    return _scales.contains(requester);
}

double TimeScaleRequests::Effective() const {
    if (_scales.empty()) return 1.0;
    // Requests of 2, 0.5 and 0 give 0; once the 0 is removed, 0.5 holds.
    return std::min_element(_scales.begin(), _scales.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->second;
}

} // namespace rl
