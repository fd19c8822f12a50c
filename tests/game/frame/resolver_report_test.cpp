// The report of what a Resolver's pass would find in its hierarchy.

#include "game/frame/resolver.h"
#include "game/frame/resolver_report.h"
#include "game/frame/root_dependency_container.h"
#include "tests/game/frame/frame_test_types.h"
#include "tests/support/log_capture.h"
#include "tests/support/world_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

namespace rl {

// Readable failures: components by name, types by registered name.
void PrintTo(const ComponentDependency& d, std::ostream* os) {
    *os << (d.Component ? d.Component->DisplayName() : "null") << " needs "
        << (d.Type ? d.Type->name : "null");
}

// GoogleTest finds PrintTo by argument-dependent lookup, so this overload sits in rl and not in
// the anonymous namespace of the tests, where a failing matcher would miss it and fall back to a
// generic dump.
void PrintTo(const ComponentResolutionData& d, std::ostream* os) {
    *os << (d.Component ? d.Component->DisplayName() : "null") << " at depth " << d.Depth
        << (d.Injectable ? "" : ", not injectable") << ":";
    // The source prints as its enumerator's number, so a failure has to be read against the order
    // of DependencySource.
    for (const DependencyResolution& r : d.Dependencies)
        *os << " " << (r.Type ? r.Type->name : "null") << " from " << static_cast<int>(r.Source);
}

namespace test {
namespace {

using ::testing::ElementsAre;

// A component whose Construct mixes a type the hierarchy can supply with a plain value. One probe
// thus covers both a found dependency and a blocked injection.
class CountedProbe final : public Component {
public:
    void Construct(Ref<IWheels>, int) {}
};

class ResolverReportTest : public WorldTest {
protected:
    ResolverReportTest() {
        DefineFrameTestTypes();
        // The fixture is constructed anew for each test, but a function-local static is
        // initialized once per process, so CountedProbe is defined a single time however many
        // tests run.
        static const bool once = [] {
            DefineType<CountedProbe>("ReportTest.CountedProbe")
                .Base<Component>()
                .Construct(&CountedProbe::Construct);
            return true;
        }();
        (void)once;
    }

    static Resolver& AddResolver(GameObject& object) {
        Resolver& resolver = object.AddComponent<Resolver>();
        // The tests hand this resolver to a ResolverReport after Build has returned, so it must
        // not remove itself once its own pass is over.
        resolver.SetDestroyWhenFinished(false);
        return resolver;
    }

    LogCapture log;
};

// Level is depth 0, Car, Counter, Garage and Nested are depth 1, and Seat and Axle are depth 2.
// The expected order is depth first in order of creation, which is why the probe on Seat at depth
// 2 comes before the one on Counter at depth 1.
TEST_F(ResolverReportTest, ListsEveryAffectedComponentWithItsDepthAndWhereEachDependencyWouldComeFrom) {
    Resolver* resolver = nullptr;
    MarkerProbe* markerProbe = nullptr;
    WheelsProbe* wheelsProbe = nullptr;
    CountedProbe* counted = nullptr;
    GarageProbe* garageProbe = nullptr;
    Build("Level", [&](GameObject& level) {
        Scene& scene = level.GetScene();
        resolver = &AddResolver(level);
        // Marker shares the Resolver's own object, which is what makes MarkerProbe's dependency
        // Local and not Children.
        level.AddComponent<Marker>();
        markerProbe = &level.AddComponent<MarkerProbe>();
        GameObject& car = scene.CreateGameObject("Car", &level);
        wheelsProbe = &scene.CreateGameObject("Seat", &car).AddComponent<WheelsProbe>();
        // Axle is a sibling of Seat, not its child. Children therefore means below the Resolver's
        // object, not below the component that asks.
        scene.CreateGameObject("Axle", &car).AddComponent<Wheels>();
        counted = &scene.CreateGameObject("Counter", &level).AddComponent<CountedProbe>();
        // No Garage exists in this hierarchy and no root container offers one, so this probe gives
        // the None source and the single entry of NotResolved.
        garageProbe = &scene.CreateGameObject("Garage", &level).AddComponent<GarageProbe>();
        // A nested Resolver's subtree is its own pass.
        GameObject& nested = scene.CreateGameObject("Nested", &level);
        AddResolver(nested);
        // If the report entered the nested subtree, this probe would add a fifth entry to
        // ComponentsData and a second missing Garage.
        nested.AddComponent<GarageProbe>();
    });

    ResolverReport report(*resolver);
    // ElementsAre checks the count as well as the order, so lists that were not cleared between
    // the two runs would hold each entry twice and fail below.
    report.Generate();
    report.Generate(); // a second run starts over

    using S = DependencySource;
    EXPECT_THAT(
        report.ComponentsData(),
        ElementsAre(ComponentResolutionData{markerProbe, 0, true, {{TypeOf<Marker>(), S::Local}}},
                    ComponentResolutionData{wheelsProbe, 2, true, {{TypeOf<IWheels>(), S::Children}}},
                    ComponentResolutionData{
                        counted, 1, false, {{TypeOf<IWheels>(), S::Children}, {TypeOf<int>(), S::None}}},
                    ComponentResolutionData{garageProbe, 1, true, {{TypeOf<Garage>(), S::None}}}));
    // What would be found counts for every component, the one that cannot be injected included.
    EXPECT_THAT(report.Resolved(), ElementsAre(ComponentDependency{markerProbe, TypeOf<Marker>()},
                                               ComponentDependency{wheelsProbe, TypeOf<IWheels>()},
                                               ComponentDependency{counted, TypeOf<IWheels>()}));
    // The int a Construct takes makes its component not injectable; it is not a missing dependency.
    EXPECT_THAT(report.NotResolved(), ElementsAre(ComponentDependency{garageProbe, TypeOf<Garage>()}));
    EXPECT_THAT(report.NotInjectable(), ElementsAre(counted));
}

// The same GarageProbe that has no source in the test above gets one here, because a separately
// built object holds a root container whose composition registers a Garage. The Level object holds
// nothing but the Resolver and the probe, so no nearer source can answer first.
TEST_F(ResolverReportTest, ADependencyOnlyARootContainerOffersIsReportedGlobal) {
    Build("Services", [](GameObject& services) {
        services.AddComponent<RootDependencyContainer>();
        services.AddComponent<TestComposition>().compose = [](ContainerBuilder& b) { b.Register<Garage>(); };
    });
    Resolver* resolver = nullptr;
    GarageProbe* probe = nullptr;
    Build("Level", [&](GameObject& level) {
        resolver = &AddResolver(level);
        probe = &level.AddComponent<GarageProbe>();
    });

    ResolverReport report(*resolver);
    report.Generate();
    EXPECT_THAT(
        report.ComponentsData(),
        ElementsAre(ComponentResolutionData{probe, 0, true, {{TypeOf<Garage>(), DependencySource::Global}}}));
    EXPECT_THAT(report.Resolved(), ElementsAre(ComponentDependency{probe, TypeOf<Garage>()}));
    // A Global source counts as resolved, so the probe must not be listed as missing too.
    EXPECT_TRUE(report.NotResolved().empty());
}

} // namespace
} // namespace test
} // namespace rl
