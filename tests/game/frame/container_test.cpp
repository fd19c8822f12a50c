// Containers: what they create, in which order, and how they fail.

#include "engine/core/type_builder.h"
#include "game/frame/configurable_dependency_container.h"
#include "game/frame/containers_extensions.h"
#include "game/frame/di.h"
#include "game/frame/frame_errors.h"
#include "game/frame/poco_injection.h"
#include "tests/support/argument_errors.h"
#include "tests/support/world_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rl {
namespace {

using ::testing::ElementsAre;

// Composes small containers from callbacks and checks the order of construction and destruction,
// which registration answers a request, and which exception and message each failure gives.
// Several helper types append an entry to one shared static list as they are created or destroyed,
// and tests compare that list with the expected order. The fixture describes the helper types to
// the type registry and empties the list before each test. A test then registers types or objects,
// usually triggers creation with a first resolve, and reads the list, the returned reference or
// the caught error.
std::vector<std::string>& Created() {
    static std::vector<std::string> created;
    return created;
}

struct IEngineSound {
    virtual ~IEngineSound() = default;
    virtual std::string Name() const = 0;
};

struct Alpha {
    Alpha() { Created().push_back("Alpha"); }
};
struct Beta {
    Beta() { Created().push_back("Beta"); }
};
struct Gamma {
    Gamma() { Created().push_back("Gamma"); }
};
struct LoudSound final : IEngineSound {
    LoudSound() { Created().push_back("LoudSound"); }
    std::string Name() const override { return "loud"; }
};
struct QuietSound final : IEngineSound {
    QuietSound() { Created().push_back("QuietSound"); }
    std::string Name() const override { return "quiet"; }
};
// Takes an interface that a type registered after it implements.
struct Mixer {
    explicit Mixer(Ref<IEngineSound> given)
        : sound(given) {
        Created().push_back("Mixer");
    }
    Ref<IEngineSound> sound;
};
// Declared ahead because Chicken's constructor takes a Ref to Egg while Egg's takes one to
// Chicken. Together they form the loop that the loop test registers.
struct Egg;
struct Chicken {
    explicit Chicken(Ref<Egg>) {}
};
struct Egg {
    explicit Egg(Ref<Chicken>) {}
};
// Two candidate constructors: ambiguous, so not injectable.
struct TwoWays {
    TwoWays() = default;
    explicit TwoWays(Ref<Alpha>) {}
};
// Has exactly one registered constructor, as Mixer does, but its parameter is an int rather than a
// Ref, so the injector does not accept it.
struct TakesNumber {
    explicit TakesNumber(int) {}
};
struct NeedsBeta {
    explicit NeedsBeta(Ref<Beta> given)
        : beta(given) {}
    Ref<Beta> beta;
};
// Writes in its log book until it goes, as a service that saves on the way out does.
struct Logbook {
    ~Logbook() { Created().push_back("~Logbook"); }
};
struct Driver {
    explicit Driver(Ref<Logbook> given)
        : logbook(given) {}
    // A Ref turns false once its target is gone, so the recorded text tells whether the log book
    // still existed when the driver was destroyed.
    ~Driver() { Created().push_back(logbook ? "~Driver, logbook there" : "~Driver, logbook gone"); }
    Ref<Logbook> logbook;
};
struct AbstractService {
    virtual ~AbstractService() = default;
    virtual void Run() = 0;
};

// Called for each test, but the static local runs the lambda the first time only, so each type is
// defined once per process.
void DefineTypes() {
    static const bool once = [] {
        DefineInterface<IEngineSound>("IEngineSound");
        DefineType<Alpha>("Alpha").Constructor<>();
        DefineType<Beta>("Beta").Constructor<>();
        DefineType<Gamma>("Gamma").Constructor<>();
        DefineType<LoudSound>("LoudSound").Implements<IEngineSound>().Constructor<>();
        DefineType<QuietSound>("QuietSound").Implements<IEngineSound>().Constructor<>();
        DefineType<Mixer>("Mixer").Constructor<Ref<IEngineSound>>();
        DefineType<Chicken>("Chicken").Constructor<Ref<Egg>>();
        DefineType<Egg>("Egg").Constructor<Ref<Chicken>>();
        DefineType<TwoWays>("TwoWays").Constructor<>().Constructor<Ref<Alpha>>();
        DefineType<TakesNumber>("TakesNumber").Constructor<int>();
        DefineType<NeedsBeta>("NeedsBeta").Constructor<Ref<Beta>>();
        DefineType<Logbook>("Logbook").Constructor<>();
        DefineType<Driver>("Driver").Constructor<Ref<Logbook>>();
        // Gets no Constructor call: the class has a pure virtual method and cannot be
        // instantiated. That makes it the case of a type without any candidate constructor.
        DefineType<AbstractService>("AbstractService");
        return true;
    }();
    (void)once;
}

class ContainerTest : public test::WorldTest {
protected:
    // The list is static and outlives a test, so entries left by an earlier one must be cleared
    // before order is compared.
    ContainerTest() {
        DefineTypes();
        Created().clear();
    }

    // A failed lookup is reported with the type's name but does not end the test, so the caller
    // then gets whatever `found` holds.
    template <class T>
    static Ref<T> Resolve(IDependencyContainer& container) {
        Ref<T> found;
        EXPECT_TRUE(TryResolve<T>(&container, found)) << TypeOf<T>()->name;
        return found;
    }
};

TEST_F(ContainerTest, IndependentRegistrationsAreCreatedInReverseOrder) {
    ConfigurableDependencyContainer container(
        [](ContainerBuilder& b) { b.Register<Alpha>().Register<Beta>().Register<Gamma>(); });
    // Asking for Alpha alone constructs all three registrations, since creation happens for the
    // whole container on first use. Registered as Alpha, Beta, Gamma, they are built as Gamma,
    // Beta, Alpha.
    Resolve<Alpha>(container);
    EXPECT_THAT(Created(), ElementsAre("Gamma", "Beta", "Alpha"));
}

TEST_F(ContainerTest, AnImplementerRegisteredLaterIsCreatedFirstAndPassedIn) {
    ConfigurableDependencyContainer container(
        [](ContainerBuilder& b) { b.Register<Mixer>().Register<LoudSound>(); });
    Ref<Mixer> mixer = Resolve<Mixer>(container);
    EXPECT_THAT(Created(), ElementsAre("LoudSound", "Mixer"));
    // An ASSERT, because the next lines reach through this reference and must not run if nothing
    // was injected.
    ASSERT_TRUE(mixer->sound);
    EXPECT_EQ(mixer->sound->Name(), "loud");
    // Equal addresses show that the interface resolves to the very object passed to Mixer, not to
    // a second LoudSound.
    EXPECT_EQ(mixer->sound.Get(), Resolve<IEngineSound>(container).Get());
}

TEST_F(ContainerTest, ALoopFailsFirstUseAndHasLoopsCreatesNothing) {
    int compositions = 0;
    ConfigurableDependencyContainer container([&](ContainerBuilder& b) {
        ++compositions;
        b.Register<Chicken>().Register<Egg>().Register<Alpha>();
    });
    EXPECT_TRUE(container.HasLoops());
    EXPECT_TRUE(Created().empty());
    AnyRef found;
    try {
        // Alpha has no part in the loop, yet asking for it throws: one loop stops the creation of
        // everything in the container.
        container.TryResolve(TypeOf<Alpha>(), found);
        FAIL() << "expected a loop";
    } catch (const DependencyLoopException& e) {
        EXPECT_STREQ(e.what(), "Dependency graph has a loop.");
    }
    EXPECT_TRUE(Created().empty());
    // Initialisation is not retried: the container answers from what it has (nothing).
    EXPECT_FALSE(container.TryResolve(TypeOf<Alpha>(), found));
    // Counts runs of the callback over one HasLoops and two TryResolve calls. Another attempt at
    // initialisation by the last call would have pushed the number above 2.
    EXPECT_EQ(compositions, 2);
}

TEST_F(ContainerTest, TwoObjectsOfOneExactTypeAreRefusedNamingTheFirst) {
    // Declared before the container and so destroyed after it, which keeps the references
    // registered below valid for the container's whole life.
    Alpha first, second;
    Created().clear();
    ConfigurableDependencyContainer container([&](ContainerBuilder& b) {
        // The order matters: the first Alpha and Beta are accepted before the second Alpha is
        // refused, which lets the end of the test ask what survived the failure.
        b.Register(AnyRef::Of(first)).Register<Beta>().Register(AnyRef::Of(second));
    });
    AnyRef found;
    try {
        container.TryResolve(TypeOf<Beta>(), found);
        FAIL() << "expected DependencyAlreadyRegistered";
    } catch (const DependencyAlreadyRegistered& e) {
        EXPECT_STREQ(e.what(), "Dependency of type Alpha is already registered: Alpha.");
        EXPECT_EQ(e.Type, TypeOf<Alpha>());
    }
    // What was registered before the failure stays, alive.
    EXPECT_TRUE(container.TryResolve(TypeOf<Beta>(), found));
    EXPECT_TRUE(found.IsAlive());
}

TEST_F(ContainerTest, ImplementersOfOneInterfaceCoexistAndTheFirstInOrderAnswers) {
    ConfigurableDependencyContainer container(
        [](ContainerBuilder& b) { b.Register<LoudSound>().Register<QuietSound>(); });
    // Sorted order is reverse registration: QuietSound first.
    Ref<IEngineSound> sound = Resolve<IEngineSound>(container);
    EXPECT_EQ(sound->Name(), "quiet");
    EXPECT_EQ(Resolve<IEngineSound>(container).Get(), sound.Get());
    // The interface goes to QuietSound, but a request for the exact type still reaches LoudSound.
    EXPECT_EQ(Resolve<LoudSound>(container)->Name(), "loud");
    // Counts objects rather than the types they answer for: the interface shared by the two sounds
    // adds no entry.
    EXPECT_EQ(GetAllRegisteredObjects(&container).Count(), 2u);
}

TEST_F(ContainerTest, ConstructorChoice) {
    struct Case {
        TypeId type;
        bool injectable;
    };
    // A constructor without parameters and one taking a Ref are accepted. Two candidates, an int
    // parameter and no constructor at all are each refused.
    for (const Case& c :
         {Case{TypeOf<Alpha>(), true}, Case{TypeOf<Mixer>(), true}, Case{TypeOf<TwoWays>(), false},
          Case{TypeOf<TakesNumber>(), false}, Case{TypeOf<AbstractService>(), false}}) {
        SCOPED_TRACE(c.type->name);
        EXPECT_EQ(PocoInjection::IsInjectable(c.type), c.injectable);
    }
    ConfigurableDependencyContainer container([](ContainerBuilder& b) { b.Register<TakesNumber>(); });
    AnyRef found;
    // The inner catch checks the message and throws again, because EXPECT_THROW has to see the
    // exception itself to check its type.
    EXPECT_THROW(
        {
            try {
                container.TryResolve(TypeOf<TakesNumber>(), found);
            } catch (const ArgumentError& e) {
                EXPECT_STREQ(e.what(), "Type TakesNumber does not have an injectable constructor.");
                throw;
            }
        },
        ArgumentError);
}

TEST_F(ContainerTest, CanBeResolvedSafeCreatesNothing) {
    ConfigurableDependencyContainer container(
        [](ContainerBuilder& b) { b.Register<Mixer>().Register<LoudSound>(); });
    // The interface counts as resolvable through LoudSound, which implements it, although no
    // object exists yet. Alpha was not registered, so the answer for it is false.
    EXPECT_TRUE(container.CanBeResolvedSafe(TypeOf<IEngineSound>()));
    EXPECT_FALSE(container.CanBeResolvedSafe(TypeOf<Alpha>()));
    EXPECT_TRUE(Created().empty());
}

TEST_F(ContainerTest, ConstructorDependenciesComeOnlyFromTheSameContainer) {
    ConfigurableDependencyContainer provider([](ContainerBuilder& b) { b.Register<Beta>(); });
    // Makes sure a live Beta exists in the other container, so the failure below cannot come from
    // Beta not having been created.
    Resolve<Beta>(provider);
    ConfigurableDependencyContainer consumer([](ContainerBuilder& b) { b.Register<NeedsBeta>(); });
    AnyRef found;
    try {
        consumer.TryResolve(TypeOf<NeedsBeta>(), found);
        FAIL() << "expected DependencyNotRegisteredException";
    } catch (const DependencyNotRegisteredException& e) {
        EXPECT_STREQ(e.what(), "Dependency of type Beta is not registered.");
    }
}

TEST_F(ContainerTest, ObjectsLiveAsLongAsTheirContainer) {
    Ref<Mixer> mixer;
    {
        ConfigurableDependencyContainer container(
            [](ContainerBuilder& b) { b.Register<Mixer>().Register(std::make_unique<LoudSound>()); });
        mixer = Resolve<Mixer>(container);
        EXPECT_TRUE(mixer);
    }
    // The Ref does not keep its target alive: once the container's scope closes, it reads as
    // empty.
    EXPECT_FALSE(mixer);
}

TEST_F(ContainerTest, DependentsGoBeforeWhatTheyDependOn) {
    {
        ConfigurableDependencyContainer container(
            [](ContainerBuilder& b) { b.Register<Driver>().Register<Logbook>(); });
        // Driver needs Logbook, so Logbook is created first and must be destroyed last. Neither
        // constructor writes to the list, which leaves just the two destructor entries to compare.
        Resolve<Driver>(container);
    }
    EXPECT_THAT(Created(), ElementsAre("~Driver, logbook there", "~Logbook"));
}

TEST_F(ContainerTest, UsingAGoneServiceThrowsAClearError) {
    Ref<Mixer> mixer;
    {
        ConfigurableDependencyContainer container(
            [](ContainerBuilder& b) { b.Register<Mixer>().Register<QuietSound>(); });
        mixer = Resolve<Mixer>(container);
    }
    try {
        (void)mixer->sound;
        FAIL() << "expected MissingReferenceError";
    } catch (const MissingReferenceError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("Mixer"));
    }
}

TEST_F(ContainerTest, ArgumentErrorsNameTheArgument) {
    // Each lambda passes one empty argument, and the expected string is the name of the parameter
    // that the error reports.
    auto paramOf = [](auto&& call) { return test::NullArgumentName(call); };
    EXPECT_EQ(paramOf([] { ConfigurableDependencyContainer({}); }), "composeDependencies");
    EXPECT_EQ(paramOf([] { ContainerBuilder({}); }), "resolutionFunction");
    // The builder gets a working function here, so the empty AnyRef is the one thing left to
    // complain about.
    EXPECT_EQ(paramOf([] { ContainerBuilder([](TypeId, AnyRef&) { return false; }).Register(AnyRef{}); }),
              "obj");
    EXPECT_EQ(paramOf([] {
                  Ref<Alpha> found;
                  TryResolve<Alpha>(nullptr, found);
              }),
              "container");
    EXPECT_EQ(paramOf([] { PocoInjection::CreateInstance(nullptr, [](TypeId, AnyRef&) { return false; }); }),
              "type");
    ContainerBuilder builder([](TypeId, AnyRef&) { return false; });
    // Nothing has been registered, so even index 0 is out of range.
    EXPECT_THROW(builder.GetOrCreateObject(0), ArgumentOutOfRangeError);
}

} // namespace
} // namespace rl
