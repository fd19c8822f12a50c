#pragma once
// The vehicle types a track slot is expected to switch to: the expecting zones its vehicle is in,
// in the order it entered them. The most recently entered one wins. A zone destroyed while listed
// expects nothing any more and is passed over.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/frame/listener_list.h"
#include "game/vehicles/expected_car_zone.h"

#include <vector>

namespace rl {

class CarExpectation final : public Component {
public:
    // Appends the zone unless it is listed; Changed only when it was appended.
    void Expect(ExpectedCarZone& zone);
    // Removes the zone if it is listed; Changed only when it was removed.
    void RemoveExpectation(ExpectedCarZone& zone);
    // The last zone of the list; false (and `zone` null) when there is none.
    bool TryGetExpectedZone(ExpectedCarZone*& zone) const;
    // That zone's vehicle type; false (and `car` null) when there is none.
    bool TryGetExpectedCar(const CarConfig*& car) const;
    // After every change of the list.
    ListenerList<>& Changed() { return _changed; }

    static void Reflect(TypeBuilder<CarExpectation>& t) { t.Base<Component>(); }

private:
    std::vector<Ref<ExpectedCarZone>> _zones;
    ListenerList<> _changed;
};

} // namespace rl
