#pragma once
// Small components and assets with a field of every kind designer data can set, and a world with a
// Content over the test fixtures.

#include "engine/assets/asset_reference.h"
#include "engine/assets/content.h"
#include "engine/core/color.h"
#include "engine/core/curve.h"
#include "engine/core/type_builder.h"
#include "engine/scene/asset.h"
#include "engine/scene/component.h"
#include "tests/support/temp_content.h"
#include "tests/support/world_fixture.h"

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace rl::test {

enum class Surface { Asphalt = 0, Gravel = 1, Snow = 2 };
enum class Wheels { None = 0, FrontLeft = 1, FrontRight = 2, RearLeft = 4, RearRight = 8 };

class Tuning final : public Asset {
public:
    float grip = 1.0f;
    std::string label;
    Ref<Tuning> fallback;
};

class Gauge : public Component {
public:
    std::string label;
};

class Motor final : public Component {
public:
    int32_t gears = 5;
    int64_t torque = 0;
    float power = 0.0f;
    double ratio = 0.0;
    bool turbo = false;
    std::string label;
    glm::vec2 offset{0.0f};
    glm::vec3 mount{0.0f};
    glm::vec4 weights{0.0f};
    glm::quat tilt{1.0f, 0.0f, 0.0f, 0.0f};
    Color paint;
    Curve torqueCurve;
    AssetReference manual;
    Surface surface = Surface::Asphalt;
    Wheels driven = Wheels::None;
    std::vector<int32_t> shifts;
    Ref<Tuning> tuning;
    std::vector<Ref<Tuning>> tunings;
};

// A plain struct read member by member, with a reference inside.
struct Coupling {
    std::string label;
    Ref<Gauge> gauge;
};

// A gauge that also points at other parts of its hierarchy, and is injected by a Resolver.
class Dashboard final : public Gauge {
public:
    void Construct(Ref<Motor> given) { injected = given; }

    Ref<Motor> motor;
    std::vector<Ref<Gauge>> needles;
    Ref<GameObject> owner;
    std::vector<Coupling> couplings;
    Ref<Motor> injected;
};

// Assets of a base type and a derived one, a component that refers to each, and a component type
// that cannot be made.
class Paint : public Asset {
public:
    float gloss = 0.0f;
};

class Metallic final : public Paint {};

class Sprayer final : public Component {
public:
    Ref<Paint> paint;
    Ref<Metallic> metallic;
};

class Gadget : public Component {
public:
    virtual void Spin() = 0;
};

// Types with checks of built data (TypeInfo::checkLoaded): a stage's laps must be above 0, each of
// its tunings' grip at least 0 (a value of another file), and its title is trimmed once loaded; a
// hitch must name a stage.
class Stage final : public Asset {
public:
    int32_t laps = 1;
    std::string title;
    std::vector<Ref<Tuning>> tunings;

    void CheckLoaded(std::vector<ContentProblem>& problems);
};

class Hitch final : public Component {
public:
    Ref<Stage> stage;

    void CheckLoaded(std::vector<ContentProblem>& problems) {
        if (!stage) problems.push_back({"/stage", "expected a stage, found none"});
    }
};

void DefineContentTestTypes();

std::filesystem::path FixturesFolder();

// A world with one loaded scene and a Content over fixtures/<folder>.
class ContentTest : public WorldTest {
protected:
    explicit ContentTest(const std::string& folder = "good")
        : content(world, FixturesFolder() / folder) {}

    // Before the Content: it expects every type registered when it is made.
    bool typesDefined = (DefineContentTestTypes(), true);
    Content content;
};

// A world whose content folder is a fresh one of the test's own, for files written by the test.
class TempContentTest : public ::testing::Test {
protected:
    bool typesDefined = (DefineContentTestTypes(), true);
    TempContent folder;
    MemoryKeyValueStore store;
    World world{{&store, nullptr, folder.Root()}};
    Content& content = world.GetContent();
};

} // namespace rl::test
