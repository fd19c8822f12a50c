/*
 * Holds the two process-wide pieces that the framework's tests share: one call log and the
 * registration of the helper types. Both sit in function-local statics, so the log is created on
 * first use and registration runs once, however many fixtures ask for it.
 */
#include "tests/game/frame/frame_test_types.h"

namespace rl::test {

std::vector<std::string>& CallLog() {
    static std::vector<std::string> log;
    return log;
}

void DefineFrameTestTypes() {
    static const bool once = [] {
        DefineType<Marker>("Marker").Base<Component>();
        DefineInterface<IWheels>("IWheels");
        DefineType<Wheels>("Wheels").Base<Component>().Implements<IWheels>();
        // Garage gets no Component base, so it cannot sit on an object and is made through this
        // constructor.
        DefineType<Garage>("Garage").Constructor<>();
        DefineType<MarkerProbe>("MarkerProbe").Base<Component>().Construct(&MarkerProbe::Construct);
        DefineType<WheelsProbe>("WheelsProbe").Base<Component>().Construct(&WheelsProbe::Construct);
        DefineType<GarageProbe>("GarageProbe").Base<Component>().Construct(&GarageProbe::Construct);
        DefineType<TestComposition>("TestComposition").Base<DependencyContainerBase>();
        return true;
    }();
    (void)once;
}

} // namespace rl::test
