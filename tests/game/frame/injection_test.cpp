// Injection passes: where each dependency is found, what a pass caches, which components it
// reaches, and how it fails.

#include "game/frame/baked_injection.h"
#include "game/frame/children_dependency_container.h"
#include "game/frame/di.h"
#include "game/frame/di_settings.h"
#include "game/frame/frame_errors.h"
#include "game/frame/resolver.h"
#include "game/frame/resolver_pool.h"
#include "game/frame/root_dependency_container.h"
#include "tests/game/frame/frame_test_types.h"
#include "tests/support/log_capture.h"
#include "tests/support/world_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

struct Axle {};

// Two overloads of Construct, both of which a pass must call; the log text tells them apart.
class TwinConstruct final : public Component {
public:
    void Construct(Ref<IWheels>) { CallLog().push_back("Twin(wheels)"); }
    void Construct(Ref<IWheels>, Ref<Marker>) { CallLog().push_back("Twin(wheels, marker)"); }
};

class BaseVehicle : public Component {
public:
    void Construct(Ref<IWheels>) { CallLog().push_back("Base"); }
};

// In C++ this Construct hides the inherited one. Each class registers its own with its type, which
// is how a pass can still call both.
class Truck final : public BaseVehicle {
public:
    void Construct(Ref<Marker>) { CallLog().push_back("Truck"); }
};

// The int is not a reference to anything a container could supply, so the whole operation cannot
// be injected.
class NumberProbe final : public Component {
public:
    void Construct(Ref<IWheels>, int) {}
};

// Reads its dependency in Awake, as components that show a value at once do.
class ReadsInAwake final : public Component {
public:
    void Construct(Ref<IWheels> wheels) { _wheels = wheels; }
    std::string seenInAwake;

protected:
    // Uses the wheels unchecked, so it works only if Construct has run before Awake.
    void Awake() override { seenInAwake = _wheels->Label(); }

private:
    Ref<IWheels> _wheels;
};

// Needs its own Wheels; records what it had when a consumer received it.
class Motor final : public Component {
public:
    void Construct(Ref<IWheels> given) { wheels = given; }
    Ref<IWheels> wheels;
};

class MotorProbe final : public Component {
public:
    void Construct(Ref<Motor> given) {
        motor = given;
        // Sampled at the moment of delivery. The motor gets its wheels sooner or later anyway, so
        // looking at it after the load could not show the order.
        motorHadWheels = static_cast<bool>(given->wheels);
    }
    Ref<Motor> motor;
    bool motorHadWheels = false;
};

// Two Construct operations over different types, the inherited one last; keeps what each got.
class WheelsKeeper : public Component {
public:
    void Construct(Ref<IWheels> given) { wheels = given; }
    Ref<IWheels> wheels;
};

// Its own Construct takes a Marker and the inherited one takes IWheels, so an answer remembered
// under the wrong operation would leave a reference empty.
class MarkedWheelsKeeper final : public WheelsKeeper {
public:
    void Construct(Ref<Marker> given) { marker = given; }
    Ref<Marker> marker;
};

// Registers the shared types as well, so a fixture needs only this call.
void DefineTypes() {
    DefineFrameTestTypes();
    static const bool once = [] {
        DefineType<Axle>("Axle");
        // The explicit parameter lists pick the overload, as the bare member name would be
        // ambiguous. The order of registration is also the order in which a pass calls them.
        DefineType<TwinConstruct>("TwinConstruct")
            .Base<Component>()
            .Construct<Ref<IWheels>>(&TwinConstruct::Construct)
            .Construct<Ref<IWheels>, Ref<Marker>>(&TwinConstruct::Construct);
        DefineType<BaseVehicle>("BaseVehicle").Base<Component>().Construct(&BaseVehicle::Construct);
        DefineType<Truck>("Truck").Base<BaseVehicle>().Construct(&Truck::Construct);
        DefineType<NumberProbe>("NumberProbe").Base<Component>().Construct(&NumberProbe::Construct);
        DefineType<ReadsInAwake>("ReadsInAwake").Base<Component>().Construct(&ReadsInAwake::Construct);
        DefineType<Motor>("Motor").Base<Component>().Construct(&Motor::Construct);
        DefineType<MotorProbe>("MotorProbe").Base<Component>().Construct(&MotorProbe::Construct);
        DefineType<WheelsKeeper>("WheelsKeeper").Base<Component>().Construct(&WheelsKeeper::Construct);
        DefineType<MarkedWheelsKeeper>("MarkedWheelsKeeper")
            .Base<WheelsKeeper>()
            .Construct(&MarkedWheelsKeeper::Construct);
        return true;
    }();
    (void)once;
}

// Sets the label when the component type has one and compiles to a plain AddComponent otherwise,
// so the same helper also serves types without a label.
template <class T>
T& Add(GameObject& object, const std::string& label = {}) {
    T& component = object.AddComponent<T>();
    if constexpr (requires { component.label; }) component.label = label;
    return component;
}

class InjectionTest : public WorldTest {
protected:
    // Registration must come before components are added, and the shared log may hold entries from
    // another test.
    InjectionTest() {
        DefineTypes();
        CallLog().clear();
    }

    // A root container whose children hold one labelled Marker and one Garage service.
    void BuildServices() {
        Build("Services", [](GameObject& services) {
            services.AddComponent<RootDependencyContainer>();
            services.AddComponent<ChildrenDependencyContainer>();
            // Set while the object is being built, so the function is there before the container
            // is first asked for anything.
            services.AddComponent<TestComposition>().compose = [](ContainerBuilder& b) {
                b.Register<Garage>();
            };
            Add<Marker>(services.GetScene().CreateGameObject("Global Marker", &services), "global");
        });
    }

    // The Resolver is told to stay so that tests can still question it after its pass; by default
    // it would remove itself.
    static Resolver& AddResolver(GameObject& object, DependencySource sources = DependencySources::All) {
        Resolver& resolver = object.AddComponent<Resolver>();
        resolver.SetSources(sources);
        resolver.SetDestroyWhenFinished(false);
        return resolver;
    }

    LogCapture log;
};

// A Marker is within reach of every source, each with its own label, so the label shows which
// source answered. Searching goes Local, Children, Parent, Global, and a source left out of the
// mask is skipped.
TEST_F(InjectionTest, EachSourceIsSearchedInItsOrder) {
    BuildServices();
    struct Case {
        DependencySource sources;
        const char* expected; // null: the pass fails
        DependencySource actual;
    };
    using S = DependencySource;
    // In the second row child, parent and global markers are all allowed, and "child" wins because
    // Children is searched before the other two. With None the pass finds nothing and the probe
    // stays empty.
    const Case cases[] = {
        {DependencySources::All, "local", S::Local},
        {S::Children | S::Parent | S::Global, "child", S::Children},
        {S::Parent | S::Global, "parent", S::Parent},
        {S::Global, "global", S::Global},
        {S::Local, "local", S::Local},
        {S::Children, "child", S::Children},
        {S::Parent, "parent", S::Parent},
        {S::None, nullptr, S::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.sources));
        MarkerProbe* probe = nullptr;
        Resolver* resolver = nullptr;
        Build("Outer", [&](GameObject& outer) {
            // Parent and Children are seen from the Resolver's object, not from the probe's.
            // "Outer" lies above the Resolver and gives "parent"; "Side" is the probe's sibling
            // but lies under the Resolver, so it gives "child".
            Add<Marker>(outer, "parent");
            Scene& scene = outer.GetScene();
            GameObject& level = scene.CreateGameObject("Level", &outer);
            resolver = &AddResolver(level, c.sources);
            Add<Marker>(scene.CreateGameObject("Side", &level), "child");
            GameObject& own = scene.CreateGameObject("Probe", &level);
            Add<Marker>(own, "local");
            probe = &own.AddComponent<MarkerProbe>();
        });
        if (c.expected)
            EXPECT_EQ(probe->marker->label, c.expected);
        else
            EXPECT_FALSE(probe->marker);
        // Starts with a value that is wrong for the None case, so a failed query that leaves it
        // untouched is noticed.
        DependencySource actual = S::Children;
        // Asks again after the pass. The answer must agree with what the pass delivered and also
        // name the source it came from.
        EXPECT_EQ(resolver->CanBeResolvedSafe(*probe, TypeOf<Marker>(), actual), c.expected != nullptr);
        EXPECT_EQ(actual, c.actual);
    }
}

TEST_F(InjectionTest, APassSharesWhatItFoundOutsideAComponentsOwnObject) {
    WheelsProbe *first = nullptr, *second = nullptr, *third = nullptr;
    Build("Level", [&](GameObject& level) {
        AddResolver(level);
        Scene& scene = level.GetScene();
        Add<Wheels>(scene.CreateGameObject("Side", &level), "side");
        GameObject& a = scene.CreateGameObject("A", &level);
        Add<Wheels>(a, "own a");
        first = &a.AddComponent<WheelsProbe>();
        // B has no wheels of its own and stands between A and C on purpose: its search is the one
        // that puts the side wheels into the pass's memory before C's turn.
        second = &scene.CreateGameObject("B", &level).AddComponent<WheelsProbe>();
        GameObject& c = scene.CreateGameObject("C", &level);
        Add<Wheels>(c, "own c");
        third = &c.AddComponent<WheelsProbe>();
    });
    // A's own wheels are not shared (Local answers stay with their object); B searches on and
    // finds the side wheels, which the pass then hands to everyone after it, C included.
    EXPECT_EQ(first->wheels->Label(), "own a");
    EXPECT_EQ(second->wheels->Label(), "side");
    EXPECT_EQ(third->wheels->Label(), "side");
}

// The pass remembers, per component type, what it found for each parameter: every parameter of
// every operation gets its own type's answer, for the first component of a type and the later ones.
TEST_F(InjectionTest, EachParameterOfEachConstructGetsItsOwnTypesSharedAnswer) {
    // The Marker and the Wheels both sit on the level object, outside the keepers' own objects, so
    // both answers are shared. A makes the pass search, and B and C receive what it remembered.
    std::vector<MarkedWheelsKeeper*> keepers;
    Build("Level", [&](GameObject& level) {
        AddResolver(level);
        Add<Marker>(level, "level");
        Add<Wheels>(level, "level");
        for (const char* name : {"A", "B", "C"})
            keepers.push_back(
                &level.GetScene().CreateGameObject(name, &level).AddComponent<MarkedWheelsKeeper>());
    });
    for (const MarkedWheelsKeeper* keeper : keepers) {
        SCOPED_TRACE(keeper->GetGameObject().Name());
        ASSERT_TRUE(keeper->marker);
        ASSERT_TRUE(keeper->wheels);
        EXPECT_EQ(keeper->marker->label, "level");
        EXPECT_EQ(keeper->wheels->Label(), "level");
    }
}

// The level has no container of its own. Garage is not a component, so it cannot be found by
// searching objects, and the answer has to come from the root container in "Services", as the
// reported Global source confirms.
TEST_F(InjectionTest, PlainClassesComeOnlyFromRootContainers) {
    BuildServices();
    GarageProbe* probe = nullptr;
    Resolver* resolver = nullptr;
    Build("Level", [&](GameObject& level) {
        resolver = &AddResolver(level);
        probe = &level.AddComponent<GarageProbe>();
    });
    ASSERT_TRUE(probe->garage);
    EXPECT_EQ(probe->garage->name, "garage");
    DependencySource actual;
    EXPECT_TRUE(resolver->CanBeResolvedSafe(*probe, TypeOf<Garage>(), actual));
    EXPECT_EQ(actual, DependencySource::Global);
}

// The pass takes the components in the order they were added. MarkerProbe is served, GarageProbe
// fails, and WheelsProbe after it is not reached, so its count stays 0.
TEST_F(InjectionTest, AFailedPassKeepsEarlierInjectionsAndLaterOnesFailClearly) {
    BuildServices();
    GarageProbe* failing = nullptr;
    GameObject& level = Build("Level", [&](GameObject& object) {
        // Restricted to Local, so the Garage in "Services" is out of reach although it exists.
        AddResolver(object, DependencySource::Local);
        Add<Marker>(object, "own");
        object.AddComponent<MarkerProbe>();
        failing = &object.AddComponent<GarageProbe>();
        object.AddComponent<WheelsProbe>();
    });
    EXPECT_TRUE(
        log.Contains("[Level (Resolver)] Awake threw: Level (GarageProbe): did not resolve dependency of "
                     "type Garage."));
    EXPECT_EQ(level.GetComponent<MarkerProbe>()->marker->label, "own");
    EXPECT_EQ(level.GetComponent<WheelsProbe>()->calls, 0);
    // The reference that was not filled reports itself on first use, naming the type it lacks.
    try {
        (void)failing->garage->name;
        FAIL() << "expected MissingReferenceError";
    } catch (const MissingReferenceError& e) {
        EXPECT_THAT(e.what(), HasSubstr("Garage"));
    }
    // The Resolver stays, marked as started, and does not retry.
    world.Step(0.02);
    ASSERT_NE(level.GetComponent<Resolver>(), nullptr);
    // A failed pass counts as resolved too, so the flag says that the pass has run, not that it
    // succeeded.
    EXPECT_TRUE(level.GetComponent<Resolver>()->IsResolved());
}

// Components are served in the order they were added, so TwinConstruct comes before Truck. Within
// Truck its own operation runs first and the inherited one second.
TEST_F(InjectionTest, EveryConstructIsCalledOwnBeforeInherited) {
    Build("Level", [&](GameObject& level) {
        AddResolver(level);
        Add<Wheels>(level);
        Add<Marker>(level);
        level.AddComponent<TwinConstruct>();
        level.AddComponent<Truck>();
    });
    EXPECT_THAT(CallLog(), ElementsAre("Twin(wheels)", "Twin(wheels, marker)", "Truck", "Base"));
}

// IsInjectable answers from the type alone, while Inject finds the same fault when it meets the
// component and names it. The level has Wheels, so the int is the only obstacle.
TEST_F(InjectionTest, ANonReferenceParameterIsNotInjectable) {
    EXPECT_FALSE(Injection::IsInjectable(TypeOf<NumberProbe>()));
    GameObject& level = Build("Level", [](GameObject& object) {
        Add<Wheels>(object);
        object.AddComponent<NumberProbe>();
    });
    try {
        Di::Inject(level);
        FAIL() << "expected NotInjectableException";
    } catch (const NotInjectableException& e) {
        EXPECT_STREQ(e.what(), "Level (NumberProbe)'s Construct method is not injectable.");
        // Holds the name of the operation, although the field speaks of a constructor.
        EXPECT_EQ(e.ConstructorName, "Construct");
    }
}

// The hidden object is inactive when the pass runs, and its probe must still be served; otherwise
// it would wake later without its wheels.
TEST_F(InjectionTest, InactiveObjectsAreInjectedToo) {
    WheelsProbe* probe = nullptr;
    Build("Level", [&](GameObject& level) {
        AddResolver(level);
        Add<Wheels>(level, "level");
        GameObject& hidden = level.GetScene().CreateGameObject("Hidden", &level);
        hidden.SetActive(false);
        probe = &hidden.AddComponent<WheelsProbe>();
    });
    ASSERT_TRUE(probe->wheels);
    EXPECT_EQ(probe->wheels->Label(), "level");
}

// The outer pass must stop at an object with its own Resolver. An active nested Resolver gives the
// inner probe one call, not two. An inactive one has not run yet, so the count is 0 until the
// object is activated.
TEST_F(InjectionTest, NestedResolversInjectTheirOwnSubtreesOnce) {
    for (bool nestedActive : {true, false}) {
        SCOPED_TRACE(nestedActive ? "active nested" : "inactive nested");
        WheelsProbe *outerProbe = nullptr, *innerProbe = nullptr;
        GameObject* nested = nullptr;
        Build("Level", [&](GameObject& level) {
            AddResolver(level);
            Add<Wheels>(level, "outer");
            outerProbe = &level.AddComponent<WheelsProbe>();
            nested = &level.GetScene().CreateGameObject("Nested", &level);
            nested->SetActive(nestedActive);
            // Local only, so the "inner" label can come from nowhere but the nested object itself.
            AddResolver(*nested, DependencySource::Local);
            Add<Wheels>(*nested, "inner");
            innerProbe = &nested->AddComponent<WheelsProbe>();
        });
        EXPECT_EQ(outerProbe->calls, 1);
        EXPECT_EQ(innerProbe->calls, nestedActive ? 1 : 0);
        // Changes nothing when the nested object is already active, and wakes its Resolver for the
        // first time otherwise. Either way the count must end at 1.
        nested->SetActive(true);
        EXPECT_EQ(innerProbe->calls, 1);
        EXPECT_EQ(innerProbe->wheels->Label(), "inner");
    }
}

// The reader would fail in Awake if components simply woke in the order they were added, since its
// wheels arrive only through the Resolver's pass.
TEST_F(InjectionTest, TheResolverRunsBeforeItsHierarchysAwake) {
    ReadsInAwake* reader = nullptr;
    Build("Level", [&](GameObject& level) {
        reader = &level.AddComponent<ReadsInAwake>(); // before the Resolver on purpose
        Add<Wheels>(level, "ready");
        level.AddComponent<Resolver>();
    });
    EXPECT_EQ(reader->seenInAwake, "ready");
}

// By default a Resolver is gone after its pass. One that stays refuses a second pass: the explicit
// Resolve leaves the count at 1.
TEST_F(InjectionTest, AResolverRemovesItselfAfterItsPassUnlessToldToStay) {
    for (bool destroy : {true, false}) {
        SCOPED_TRACE(destroy);
        GameObject& level = Build("Level", [&](GameObject& object) {
            object.AddComponent<Resolver>().SetDestroyWhenFinished(destroy);
            Add<Wheels>(object);
            object.AddComponent<WheelsProbe>();
        });
        // Gives the removal a step to take effect before the component is looked up.
        world.Step(0.02);
        EXPECT_EQ(level.GetComponent<Resolver>() == nullptr, destroy);
        if (!destroy) {
            level.GetComponent<Resolver>()->Resolve();
            EXPECT_EQ(level.GetComponent<WheelsProbe>()->calls, 1);
        }
    }
}

// The level's pass asks the root for a Motor whose own Resolver has not had its turn. The root
// must run that Resolver first; otherwise the motor would arrive without wheels and motorHadWheels
// would be false.
TEST_F(InjectionTest, ARootHandsOutAComponentOnlyAfterItsOwnResolverRan) {
    MotorProbe* probe = nullptr;
    // Both hierarchies are made in one scene load so that they wake together. Built one after the
    // other, the first would be finished before the second existed, and the order under test would
    // not arise.
    world.RegisterScene("two hierarchies", [&](Scene& scene) {
        // The consumer comes first in the hierarchy, so its pass runs before the motor's own.
        GameObject& level = scene.CreateGameObject("Level");
        level.AddComponent<Resolver>();
        probe = &level.AddComponent<MotorProbe>();
        GameObject& services = scene.CreateGameObject("Services");
        services.AddComponent<RootDependencyContainer>();
        services.AddComponent<ChildrenDependencyContainer>();
        GameObject& motor = scene.CreateGameObject("Motor", &services);
        motor.AddComponent<Resolver>();
        Add<Wheels>(motor, "motor wheels");
        motor.AddComponent<Motor>();
    });
    world.LoadScene("two hierarchies");
    ASSERT_TRUE(probe->motor);
    EXPECT_TRUE(probe->motorHadWheels);
}

// Marker has no Construct, so a pass over this object finds nothing to do, which is not an error.
TEST_F(InjectionTest, InjectWithNothingToInjectDoesNothing) {
    GameObject& plain = Build("Plain", [](GameObject& object) { Add<Marker>(object); });
    EXPECT_NO_THROW(Di::Inject(plain));
}

TEST_F(InjectionTest, AFailingInjectStillReturnsItsWorkingResolver) {
    GameObject& level = Build("Level", [](GameObject& object) { object.AddComponent<GarageProbe>(); });
    Di::Inject(Build("Warm", [](GameObject&) {})); // the pool now holds one
    const std::size_t pooled = ResolverPool::FreeCount();
    // No source offers a Garage here, so the working Resolver fails in the middle of its job. If
    // it were not handed back, a count of 1 would drop to 0. The second attempt shows that the
    // returned one can be used again and fails in the same way.
    EXPECT_THROW(Di::Inject(level), DependencyNotResolvedException);
    EXPECT_EQ(ResolverPool::FreeCount(), pooled);
    EXPECT_THROW(Di::Inject(level), DependencyNotResolvedException);
    EXPECT_EQ(ResolverPool::FreeCount(), pooled);
}

// A function baked for a type is called in place of its registered Construct. The log reads "baked
// baked": the first word is written by the function, the second is the label of the wheels it
// resolved. The probe's own count stays 0.
TEST_F(InjectionTest, BakedFunctionsReplaceTheRegistryPathWhileSettingsAllowThem) {
    GameObject& level = Build("Level", [](GameObject& object) {
        Add<Wheels>(object, "baked");
        object.AddComponent<WheelsProbe>();
    });
    BakedInjection::Bake(
        TypeOf<WheelsProbe>(), [](Component& component, const ComponentResolutionFunction& resolve) {
            // The function asks `resolve` for each dependency by type and casts the answer itself.
            CallLog().push_back("baked " + resolve(component, TypeOf<IWheels>()).As<IWheels>()->Label());
        });
    Di::Inject(level);
    EXPECT_THAT(CallLog(), ElementsAre("baked baked"));
    EXPECT_EQ(level.GetComponent<WheelsProbe>()->calls, 0);

    DiSettings& settings = DiSettings::Instance();
    const FieldInfo& useBaked = TypeOf<DiSettings>()->fields.front();
    // The flag is reached by its position among the registered fields and written through a raw
    // address, so its name is checked first; reordering the fields would otherwise overwrite
    // something else.
    ASSERT_EQ(useBaked.name, "_useBakedData");
    *static_cast<bool*>(useBaked.address(&settings)) = false;
    // The same object again, with the baked function still registered but switched off, so this
    // time the probe's own Construct runs.
    Di::Inject(level);
    EXPECT_EQ(level.GetComponent<WheelsProbe>()->calls, 1);
    // Baked functions are kept per type outside the fixture, so they must be cleared or later
    // tests would find WheelsProbe still baked. The last check shows that an interface, which
    // cannot be constructed, is refused.
    BakedInjection::Clear();
    EXPECT_THROW(
        BakedInjection::Bake(TypeOf<IWheels>(), [](const PocoResolutionFunction&) { return nullptr; }),
        ArgumentError);
}

TEST(DiSettingsTest, TheBakedModulePatternIsTrimmed) {
    MemoryKeyValueStore store;
    World world({&store, nullptr, {}});
    // Creating the asset also makes it the instance that DiSettings::Instance() returns, as the
    // last line of the test checks.
    DiSettings& settings = world.CreateAsset<DiSettings>("settings");
    // The default pattern accepts the game's module name but not the same name with a "_tests"
    // ending.
    EXPECT_TRUE(settings.ShouldBeBaked("ridgeline_game"));
    EXPECT_FALSE(settings.ShouldBeBaked("ridgeline_game_tests"));
    // The pattern is taken as the last registered field, so a field added after it would break
    // this write. The blanks and the newline around "^tools" would spoil the match with "tools" if
    // they were not trimmed.
    const FieldInfo& pattern = TypeOf<DiSettings>()->fields.back();
    *static_cast<std::string*>(pattern.address(&settings)) = "  ^tools  \n";
    EXPECT_TRUE(settings.ShouldBeBaked("tools"));
    EXPECT_EQ(&DiSettings::Instance(), &settings);
}

} // namespace
} // namespace rl::test
