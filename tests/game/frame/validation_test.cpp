// Required-neighbour lookups, their errors, and the fields filled from each source.

#include "engine/core/errors.h"
#include "engine/scene/asset.h"
#include "game/frame/validation.h"
#include "game/frame/validation_anchor.h"
#include "game/frame/validation_dependencies.h"
#include "game/frame/validation_errors.h"
#include "tests/game/frame/frame_test_types.h"
#include "tests/support/argument_errors.h"
#include "tests/support/world_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeindex>

namespace rl::test {
namespace {

class Siren final : public Component {};

class TrackSettings final : public Asset {};

class NeighbourBase : public Component {
public:
    Ref<Marker> baseLocal;

    static void Reflect(TypeBuilder<NeighbourBase>& t) {
        t.Base<Component>().Neighbour("baseLocal", &NeighbourBase::baseLocal, NeighbourSource::Local);
    }
};

// One field per source, each of a type found in one place only (or, for Local and Anchor, found
// first in different places), so that a field filled from the wrong source shows.
class AllSources final : public NeighbourBase {
public:
    Ref<Marker> local;
    Ref<IWheels> fromParents;
    Ref<Wheels> fromChildren;
    Ref<Siren> global;
    Ref<TrackSettings> globalAsset;
    Ref<Marker> anchored;

    static void Reflect(TypeBuilder<AllSources>& t) {
        t.Base<NeighbourBase>()
            .Neighbour("local", &AllSources::local, NeighbourSource::Local)
            .Neighbour("fromParents", &AllSources::fromParents, NeighbourSource::FromParents)
            .Neighbour("fromChildren", &AllSources::fromChildren, NeighbourSource::FromChildren)
            .Neighbour("global", &AllSources::global, NeighbourSource::Global)
            .Neighbour("globalAsset", &AllSources::globalAsset, NeighbourSource::Global)
            .Neighbour("anchored", &AllSources::anchored, NeighbourSource::Anchor);
    }
};

// A single neighbour of type T from source S.
template <class T, NeighbourSource S>
class OneNeighbour final : public Component {
public:
    Ref<T> value;

    static void Reflect(TypeBuilder<OneNeighbour>& t) {
        t.template Base<Component>().Neighbour("value", &OneNeighbour::value, S);
    }
};

constexpr auto kUnknownSource = static_cast<NeighbourSource>(9);

void DefineTypes() {
    DefineFrameTestTypes();
    static const bool once = [] {
        DefineType<Siren>("ValidationTest.Siren").Base<Component>();
        DefineType<TrackSettings>("ValidationTest.TrackSettings").Base<Asset>();
        DefineType<NeighbourBase>("ValidationTest.NeighbourBase");
        DefineType<AllSources>("ValidationTest.AllSources");
        DefineType<OneNeighbour<Marker, NeighbourSource::Local>>("ValidationTest.LocalMarker");
        DefineType<OneNeighbour<Marker, NeighbourSource::FromParents>>("ValidationTest.ParentMarker");
        DefineType<OneNeighbour<Marker, NeighbourSource::FromChildren>>("ValidationTest.ChildMarker");
        DefineType<OneNeighbour<Siren, NeighbourSource::Global>>("ValidationTest.GlobalSiren");
        DefineType<OneNeighbour<IWheels, NeighbourSource::Global>>("ValidationTest.GlobalWheels");
        DefineType<OneNeighbour<Marker, NeighbourSource::Anchor>>("ValidationTest.AnchoredMarker");
        DefineType<OneNeighbour<Marker, kUnknownSource>>("ValidationTest.UnknownSource");
        return true;
    }();
    (void)once;
}

template <class T>
T& Labelled(GameObject& object, const std::string& label) {
    T& component = object.AddComponent<T>();
    component.label = label;
    return component;
}

class ValidationTest : public WorldTest {
protected:
    ValidationTest() { DefineTypes(); }

    // "Car" under "Parent", with one child "Wheel"; `context` is a Siren on the car.
    void
    BuildCar(const std::function<void(GameObject& parent, GameObject& car, GameObject& wheel)>& fill = {}) {
        Build("Parent", [&](GameObject& parent) {
            Scene& scene = parent.GetScene();
            GameObject& car = scene.CreateGameObject("Car", &parent);
            GameObject& wheel = scene.CreateGameObject("Wheel", &car);
            context = &car.AddComponent<Siren>();
            if (fill) fill(parent, car, wheel);
        });
    }

    Siren* context = nullptr;
};

TEST_F(ValidationTest, EachLookupNamesTheTypeAndWhereItLooked) {
    BuildCar();
    struct Case {
        const char* name;
        std::function<void()> call;
        std::type_index error;
        const char* type;
        const char* message;
    };
    const Case cases[] = {
        {"own object", [&] { Require<Marker>(context); }, typeid(ComponentValidationError), "Marker",
         "Component of type Marker was not found in Car."},
        {"in parent", [&] { RequireInParent<Marker>(context); }, typeid(ParentComponentValidationError),
         "Marker", "Component of type Marker was not found in Car nor in its parent."},
        {"in children", [&] { RequireInChildren<Marker>(context); }, typeid(ChildrenComponentValidationError),
         "Marker", "Component of type Marker was not found in Car nor in its children."},
        {"anywhere, asked by a component", [&] { RequireAnywhere<Marker>(context); },
         typeid(AnywhereComponentValidationError), "Marker",
         "Component of type Marker was not found (called from Car)."},
        {"anywhere, without context", [&] { RequireAnywhere<Marker>(); },
         typeid(AnywhereComponentValidationError), "Marker", "Component of type Marker was not found."},
        {"from an anchor, without one", [&] { RequireFromAnchor<Marker>(context); },
         typeid(ParentComponentValidationError), "IAnchor",
         "Component of type IAnchor was not found in Car nor in its parent."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            ADD_FAILURE() << "expected an error";
        } catch (const ComponentValidationErrorBase& e) {
            EXPECT_EQ(std::type_index(typeid(e)), c.error);
            EXPECT_STREQ(e.what(), c.message);
            EXPECT_EQ(e.Type->name, c.type);
        }
    }
}

TEST_F(ValidationTest, MissingArgumentsAreNamed) {
    BuildCar();
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* argument;
    };
    const Case cases[] = {
        {"Require without context", [&] { Require(nullptr, TypeOf<Marker>()); }, "context"},
        {"RequireInParent without type", [&] { RequireInParent(context, nullptr); }, "type"},
        {"RequireInChildren without context", [&] { RequireInChildren<Marker>(nullptr); }, "context"},
        {"RequireAnywhere without type", [&] { RequireAnywhere(context, nullptr); }, "type"},
        {"RequireFromAnchor without context", [&] { RequireFromAnchor(nullptr, TypeOf<Marker>()); },
         "context"},
        {"RequireFromAnchor without type", [&] { RequireFromAnchor(context, nullptr); }, "type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NullArgumentName(c.call), c.argument);
    }
}

// Every untyped lookup that needs a context refuses a missing one, however it is missing.
TEST_F(ValidationTest, TheUntypedLookupsRefuseEveryKindOfMissingContext) {
    using Lookup = Component& (*)(RequireContext, TypeId);
    const std::pair<const char*, Lookup> lookups[] = {
        {"Require", &Require},
        {"RequireInParent", &RequireInParent},
        {"RequireInChildren", &RequireInChildren},
        {"RequireFromAnchor", &RequireFromAnchor},
    };
    const std::pair<const char*, RequireContext> missing[] = {
        {"nullptr", nullptr},
        {"null component", static_cast<const Component*>(nullptr)},
        {"null scene object", static_cast<const GameObject*>(nullptr)},
    };
    for (const auto& [name, lookup] : lookups) {
        for (const auto& [kind, none] : missing) {
            SCOPED_TRACE(std::string(name) + ", " + kind);
            EXPECT_EQ(NullArgumentName([&] { lookup(none, TypeOf<Marker>()); }), "context");
        }
    }
}

// A scene object as the context searches exactly where its component would, and is the one named.
TEST_F(ValidationTest, ASceneObjectContextSearchesFromThatObject) {
    GameObject* car = nullptr;
    BuildCar([&](GameObject& parent, GameObject& carObject, GameObject& wheel) {
        carObject.AddComponent<Anchor>();
        Labelled<Marker>(carObject, "own");
        Labelled<Wheels>(parent, "parent");
        Labelled<Wheels>(wheel, "child");
        car = &carObject;
    });
    const GameObject* object = car;
    EXPECT_EQ(&Require<Marker>(object), &Require<Marker>(context));
    EXPECT_EQ(&RequireInParent<IWheels>(object), &RequireInParent<IWheels>(context));
    EXPECT_EQ(RequireInParent<IWheels>(object).Label(), "parent");
    EXPECT_EQ(RequireInChildren<IWheels>(object).Label(), "child");
    EXPECT_EQ(&RequireFromAnchor<Marker>(object), &RequireFromAnchor<Marker>(context));
    EXPECT_EQ(&RequireAnywhere<Marker>(object), &RequireAnywhere<Marker>(context));
    const std::pair<const char*, std::function<void()>> failures[] = {
        {"Component of type Wheels was not found in Car.", [&] { Require<Wheels>(object); }},
        {"Component of type ValidationTest.TrackSettings was not found (called from Car).",
         [&] { RequireAnywhere(object, TypeOf<TrackSettings>()); }},
    };
    for (const auto& [message, call] : failures) {
        SCOPED_TRACE(message);
        try {
            call();
            ADD_FAILURE() << "expected an error";
        } catch (const ComponentValidationErrorBase& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
}

TEST_F(ValidationTest, TheNearestMatchWinsInParentsAndChildren) {
    GameObject* wheelObject = nullptr;
    BuildCar([&](GameObject& parent, GameObject& car, GameObject& wheel) {
        Labelled<Marker>(parent, "parent");
        Labelled<Marker>(car, "own");
        Labelled<Wheels>(wheel, "child");
        Labelled<Wheels>(parent, "parent");
        wheelObject = &wheel;
    });
    EXPECT_EQ(RequireInParent<Marker>(context).label, "own");
    EXPECT_EQ(RequireInChildren<Marker>(context).label, "own");
    EXPECT_EQ(RequireInParent<IWheels>(context).Label(), "parent");
    EXPECT_EQ(RequireInChildren<IWheels>(context).Label(), "child");

    // Inactive descendants are not searched.
    wheelObject->SetActive(false);
    EXPECT_THROW(RequireInChildren<IWheels>(context), ChildrenComponentValidationError);
}

TEST_F(ValidationTest, AnywhereFindsComponentsOnActiveObjectsAndAssetsWithoutAContext) {
    GameObject& far = Build("Far", [](GameObject& object) { Labelled<Marker>(object, "far"); });
    auto& settings = world.CreateAsset<TrackSettings>("settings");
    EXPECT_EQ(RequireAnywhere<Marker>().label, "far");
    EXPECT_EQ(&RequireAnywhere<TrackSettings>(), &settings);

    far.SetActive(false);
    EXPECT_THROW(RequireAnywhere<Marker>(), AnywhereComponentValidationError);
}

TEST_F(ValidationTest, TheAnchorBoundsTheSearchToItsObjectAndBelow) {
    Marker* inside = nullptr;
    BuildCar([&](GameObject& parent, GameObject& car, GameObject& wheel) {
        Labelled<Marker>(parent, "outside the anchor");
        car.AddComponent<Anchor>();
        inside = &Labelled<Marker>(wheel, "inside");
    });
    EXPECT_EQ(RequireFromAnchor<Marker>(context).label, "inside");

    inside->GetGameObject().SetActive(false);
    try {
        RequireFromAnchor<Marker>(context);
        ADD_FAILURE() << "expected an error";
    } catch (const ChildrenComponentValidationError& e) {
        EXPECT_STREQ(e.what(), "Component of type Marker was not found in Car nor in its children.");
    }
}

TEST_F(ValidationTest, ResolveDependenciesFillsEachFieldFromItsSourceIncludingTheBasesFields) {
    AllSources* user = nullptr;
    Build("Anchor", [&](GameObject& anchor) {
        Scene& scene = anchor.GetScene();
        anchor.AddComponent<Anchor>();
        Labelled<Marker>(anchor, "anchored");
        Labelled<Wheels>(anchor, "parent");
        GameObject& car = scene.CreateGameObject("Car", &anchor);
        Labelled<Marker>(car, "local");
        user = &car.AddComponent<AllSources>();
        Labelled<Wheels>(scene.CreateGameObject("Wheel", &car), "child");
    });
    Siren& siren = Build("Elsewhere", [](GameObject&) {}).AddComponent<Siren>();
    auto& settings = world.CreateAsset<TrackSettings>("settings");

    ResolveDependencies(*user);
    EXPECT_EQ(user->baseLocal->label, "local");
    EXPECT_EQ(user->local->label, "local");
    EXPECT_EQ(user->fromParents->Label(), "parent");
    EXPECT_EQ(user->fromChildren->label, "child");
    EXPECT_EQ(user->global.Get(), &siren);
    EXPECT_EQ(user->globalAsset.Get(), &settings);
    EXPECT_EQ(user->anchored->label, "anchored");
}

TEST_F(ValidationTest, ResolveDependenciesFailsWithTheErrorOfTheSource) {
    struct Case {
        const char* name;
        std::function<Component&(GameObject&)> add;
        std::type_index error;
        const char* message;
    };
    using N = NeighbourSource;
    const Case cases[] = {
        {"local",
         [](GameObject& o) -> Component& { return o.AddComponent<OneNeighbour<Marker, N::Local>>(); },
         typeid(ComponentValidationError), "Component of type Marker was not found in Lonely."},
        {"parents",
         [](GameObject& o) -> Component& { return o.AddComponent<OneNeighbour<Marker, N::FromParents>>(); },
         typeid(ParentComponentValidationError),
         "Component of type Marker was not found in Lonely nor in its parent."},
        {"children",
         [](GameObject& o) -> Component& { return o.AddComponent<OneNeighbour<Marker, N::FromChildren>>(); },
         typeid(ChildrenComponentValidationError),
         "Component of type Marker was not found in Lonely nor in its children."},
        {"global",
         [](GameObject& o) -> Component& { return o.AddComponent<OneNeighbour<Siren, N::Global>>(); },
         typeid(AnywhereComponentValidationError),
         "Component of type ValidationTest.Siren was not found (called from Lonely)."},
        {"global, not an engine object",
         [](GameObject& o) -> Component& { return o.AddComponent<OneNeighbour<IWheels, N::Global>>(); },
         typeid(InvalidOperationError),
         "Global dependencies must derive from Object but the type was IWheels. Context: Lonely."},
        {"anchor",
         [](GameObject& o) -> Component& { return o.AddComponent<OneNeighbour<Marker, N::Anchor>>(); },
         typeid(ParentComponentValidationError),
         "Component of type IAnchor was not found in Lonely nor in its parent."},
        {"unknown source",
         [](GameObject& o) -> Component& { return o.AddComponent<OneNeighbour<Marker, kUnknownSource>>(); },
         typeid(ArgumentOutOfRangeError),
         "Unknown neighbour source 9 for field value of Lonely (ValidationTest.UnknownSource). (Parameter "
         "'source')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Component* user = nullptr;
        Build("Lonely", [&](GameObject& lonely) { user = &c.add(lonely); });
        try {
            ResolveDependencies(*user);
            ADD_FAILURE() << "expected an error";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::type_index(typeid(e)), c.error);
            EXPECT_STREQ(e.what(), c.message);
        }
        world.Destroy(user->GetGameObject());
        world.Step(0.0);
    }
}

} // namespace
} // namespace rl::test
