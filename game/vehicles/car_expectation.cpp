/*
 * Keeps the expecting zones in order of entry and answers from the end, so removing the newest
 * falls back to the one before it. Entries of destroyed zones read as null: lookups skip them, and
 * the next add or remove erases them.
 */
#include "game/vehicles/car_expectation.h"

#include <algorithm>

namespace rl {

void CarExpectation::Expect(ExpectedCarZone& zone) {
    std::erase_if(_zones, [](const Ref<ExpectedCarZone>& listed) { return !listed; });
    if (std::any_of(_zones.begin(), _zones.end(),
                    [&](const Ref<ExpectedCarZone>& listed) { return listed.Get() == &zone; }))
        return;
    _zones.push_back(RefTo(zone));
    _changed.Raise();
}

void CarExpectation::RemoveExpectation(ExpectedCarZone& zone) {
    std::erase_if(_zones, [](const Ref<ExpectedCarZone>& listed) { return !listed; });
    const auto removed =
        std::erase_if(_zones, [&](const Ref<ExpectedCarZone>& listed) { return listed.Get() == &zone; });
    // Purging dead entries alone raises nothing.
    if (removed != 0) _changed.Raise();
}

bool CarExpectation::TryGetExpectedZone(ExpectedCarZone*& zone) const {
    zone = nullptr;
    for (auto it = _zones.rbegin(); it != _zones.rend() && !zone; ++it)
        zone = it->Get();
    return zone != nullptr;
}

bool CarExpectation::TryGetExpectedCar(const CarConfig*& car) const {
    ExpectedCarZone* zone = nullptr;
    // If the newest live zone has no type, the answer is false; older zones are not asked.
    car = TryGetExpectedZone(zone) ? zone->ExpectedCar() : nullptr;
    return car != nullptr;
}

} // namespace rl
