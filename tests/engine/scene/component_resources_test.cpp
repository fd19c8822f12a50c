// Where component resources live (engine/scene/component.h): every component type the program
// registers keeps the rule, and the check that says so catches each way of breaking it.

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"
#include "tests/support/component_resources.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::IsSupersetOf;

// Where a test component takes a resource from the counting system and where it gives it back.
enum class At { Constructor, Awake, OnEnable, Start, Update, OnDisable, OnDestroy, Never };

// Each pair of moments gives a type of its own. Every callback reports its moment to Do, which
// acts only on the two the type was made for, so one template covers both the type that keeps the
// rule and those that break it.
template <At acquire, At release>
class Holder final : public Component {
public:
    Holder() { Do(At::Constructor); }

protected:
    void Awake() override { Do(At::Awake); }
    void OnEnable() override { Do(At::OnEnable); }
    void Start() override { Do(At::Start); }
    void Update() override { Do(At::Update); }
    void OnDisable() override { Do(At::OnDisable); }
    void OnDestroy() override { Do(At::OnDestroy); }

private:
    // A component may be constructed with no world, as at registration, or in one without the
    // counting system; it then takes nothing rather than failing.
    void Do(At now) {
        World* world = World::TryCurrent();
        CountingSystem* system = world ? world->FindSystem<CountingSystem>() : nullptr;
        if (!system) return;
        // Takes one more each time the moment comes round. With OnEnable and OnDestroy, switching
        // the object off and on again leaves two held.
        if (now == acquire) _handles.push_back(system->Acquire());
        if (now == release) {
            for (int handle : _handles)
                system->Release(handle);
            _handles.clear();
        }
    }

    // A list rather than one handle, because a moment that repeats can acquire several before the
    // release.
    std::vector<int> _handles;
};

// Looks for its system while it is made, which needs a world.
class FindsItsSystemWhenMade final : public Component {
public:
    // Current() throws when there is no world, unlike the TryCurrent() that Holder uses, so
    // constructing this type at registration fails.
    FindsItsSystemWhenMade() { (void)World::Current().FindSystem<CountingSystem>(); }
};

struct Control {
    TypeId type;
    const char* caught; // a part of the one line the check answers; null: the type keeps the rule
};

// `template` is needed before Base because the type DefineType returns depends on the template's
// parameters.
template <At acquire, At release>
TypeId DefineHolder(const std::string& name) {
    DefineType<Holder<acquire, release>>("ComponentResourcesTest." + name).template Base<Component>();
    return TypeOf<Holder<acquire, release>>();
}

// Built on the first call and then shared, so the types are registered once whichever test runs
// first.
const std::vector<Control>& Controls() {
    static const std::vector<Control> controls = [] {
        DefineType<FindsItsSystemWhenMade>("ComponentResourcesTest.FindsItsSystemWhenMade").Base<Component>();
        // The first entry is the pattern that keeps the rule: taken in Awake, given back in
        // OnDestroy. The others move one end or both. AwakeToOnDisable, for example, holds 1 after
        // Awake but 0 once deactivated, where 1 is expected.
        return std::vector<Control>{
            {DefineHolder<At::Awake, At::OnDestroy>("AwakeToOnDestroy"), nullptr},
            {DefineHolder<At::Constructor, At::OnDestroy>("ConstructorToOnDestroy"),
             "1 resource(s) held in a template's prototype, which never wakes, 0 expected"},
            {TypeOf<FindsItsSystemWhenMade>(),
             "its constructor threw with no world, as at registration: There is no World."},
            {DefineHolder<At::Start, At::OnDestroy>("StartToOnDestroy"),
             "1 resource(s) held after a frame, against after Awake, 0 expected"},
            {DefineHolder<At::Update, At::OnDestroy>("UpdateToOnDestroy"),
             "1 resource(s) held after a frame, against after Awake, 0 expected"},
            {DefineHolder<At::Awake, At::OnDisable>("AwakeToOnDisable"),
             "0 resource(s) held deactivated as a pool does, against after Awake, 1 expected"},
            {DefineHolder<At::OnEnable, At::OnDisable>("OnEnableToOnDisable"),
             "0 resource(s) held deactivated as a pool does, against after Awake, 1 expected"},
            {DefineHolder<At::OnEnable, At::OnDestroy>("OnEnableToOnDestroy"),
             "2 resource(s) held activated again, against after Awake, 1 expected"},
            {DefineHolder<At::Awake, At::Never>("AwakeToNever"),
             "1 resource(s) held after OnDestroy, 0 expected"},
        };
    }();
    return controls;
}

TEST(ComponentResourcesTest, EveryComponentTypeTheProgramRegistersKeepsTheRule) {
    const std::vector<TypeId> types = StartupComponentTypes();
    std::vector<std::string> names;
    for (TypeId type : types)
        names.push_back(type->name);
    // The engine's own components are walked; the ones tests register are not.
    EXPECT_THAT(names,
                IsSupersetOf({"ParticleSystem", "VirtualCamera", "PositionConstraint", "ParentConstraint"}));
    // Called for its side effect of registering the test types; the list must come out the same
    // afterwards.
    Controls();
    EXPECT_EQ(StartupComponentTypes(), types);

    EXPECT_THAT(ResourceRuleViolations(types, CountingSystemOnly()), IsEmpty());
}

TEST(ComponentResourcesTest, CheckCatchesEachWayOfBreakingTheRule) {
    for (const Control& control : Controls()) {
        SCOPED_TRACE(control.type->name);
        // Checked one type at a time, so that a violation can only come from the control under
        // test.
        const std::vector<std::string> violations =
            ResourceRuleViolations({&control.type, 1}, CountingSystemOnly());
        // ElementsAre with a single entry also demands that there be no second violation, so each
        // control breaks the rule in exactly one reported way.
        if (control.caught)
            EXPECT_THAT(violations, ElementsAre(control.type->name + ": " + control.caught));
        else
            EXPECT_THAT(violations, IsEmpty());
    }
}

} // namespace
} // namespace rl::test
