// Particles on a UI element: drawn as UI quads in the element's place among its siblings, in canvas
// units from its pivot, faded by its groups; never in the 3D pass; refused without a system.

#include "engine/particles/particle_system.h"
#include "engine/ui/ui_particles.h"
#include "tests/engine/ui/widget_world.h"
#include "tests/game/frame/entities/designer_field.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace rl::test {
namespace {

// Puts a ParticleSystem and UiParticles on one canvas element, steps the headless world and checks
// the quads its renderer received. Sparks builds the element without an Image, so the quads it
// yields come from its particles. Each check reads what the last Frame drew, so a change such as a
// new group or a cleared system needs another Frame before it can be seen. The load test builds no
// element in code: it loads designer JSON and inspects the errors.
class UiParticlesTest : public WidgetWorld {
protected:
    // Four still particles of 30 units at the element's pivot, falling with `gravity`.
    GameObject& Sparks(GameObject& parent, const Placement& at, float gravity) {
        return Element(parent, "Sparks", at, {0.5f, 1, 1, 1}, false, [&](GameObject& o) {
            o.AddComponent<ParticleSystem>([&](ParticleSystem& s) {
                // The settings keep the count and motion predictable: a lifetime of 100 s outlasts
                // the test, the zero rate leaves the burst of 4 as the sole source, and zero speed
                // leaves gravity as the only motion.
                SetDesignerField(s, "_startLifetime", 100.0f);
                SetDesignerField(s, "_emissionRate", 0.0f);
                SetDesignerField(s, "_startSpeed", 0.0f);
                SetDesignerField(s, "_startSize", 30.0f);
                SetDesignerField(s, "_gravityModifier", gravity);
                SetDesignerField(s, "_playOnAwake", true);
                SetDesignerField(s, "_bursts", std::vector<ParticleBurst>{{0.0f, 4}});
            });
            o.AddComponent<ui::UiParticles>([](ui::UiParticles& p) { p.SetColor({0.5f, 1, 1, 1}); });
        });
    }
};

TEST_F(UiParticlesTest, TheyDrawInTheElementsOrderInCanvasUnitsAndNotInThe3DPass) {
    // Twice the reference: a canvas unit is two pixels.
    SetScreen(2560, 1440);
    ui::Canvas& canvas = MakeCanvas("Canvas");
    // Each element has a red of its own (0.1, 0.5, 0.9), so the reds of the quads alone show the
    // drawing order.
    Element(canvas, "Back", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {0.1f, 0, 0, 1});
    GameObject& sparks =
        Sparks(canvas.GetGameObject(), {{0, 0}, {0, 0}, {0.5f, 0.5f}, {300, 200}, {10, 10}}, 1.0f);
    Element(canvas, "Front", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {50, 50}}, {0.9f, 0, 0, 1});
    // 30 steps of 1/60 s make the half second of falling.
    for (int i = 0; i < 30; ++i)
        Frame();

    const UiDrawList& list = renderer->LastUi();
    std::vector<float> reds;
    for (const UiQuad& quad : list.quads)
        reds.push_back(quad.color.r);
    EXPECT_THAT(reds, ::testing::ElementsAre(0.1f, 0.5f, 0.5f, 0.5f, 0.5f, 0.9f)) << "between its siblings";
    EXPECT_TRUE(renderer->LastFrame().billboards.empty()) << "nothing of them in the 3D pass";

    const auto* system = sparks.GetComponent<ParticleSystem>();
    ASSERT_EQ(system->LiveParticles().size(), 4u);
    // Particle positions are in world space, so they are brought back into the element's space to
    // measure the fall in canvas units. The sign is flipped because y points up there.
    const glm::mat4 toLocal = glm::inverse(sparks.LocalToWorld());
    const float fell = -glm::vec3(toLocal * glm::vec4(system->LiveParticles()[0].position, 1.0f)).y;
    EXPECT_GT(fell, 1.0f) << "half a second of gravity, in canvas units";
    for (std::size_t i = 1; i <= 4; ++i) {
        // Quad 0 is Back and quad 5 is Front, which leaves 1 to 4 for the particles. All four
        // share one burst and no speed, so the fall of particle 0 serves for each.
        const UiQuad& quad = list.quads[i];
        // The pivot at canvas (300, 200) is pixel (600, 1040); the spot 30 units is 60 pixels.
        EXPECT_NEAR((quad.corners[0].x + quad.corners[2].x) / 2, 600.0f, 1e-3f);
        // Pixel y grows downwards and a unit is two pixels, so a fall of 1.2 units would put the
        // centre at 1042.4.
        EXPECT_NEAR((quad.corners[0].y + quad.corners[2].y) / 2, 1040.0f + 2.0f * fell, 1e-2f);
        EXPECT_NEAR(quad.corners[2].x - quad.corners[0].x, 60.0f, 1e-3f);
        ASSERT_NE(quad.texture.image, nullptr) << "a round spot";
    }

    sparks.AddComponent<ui::CanvasGroup>([](ui::CanvasGroup& g) { g.SetAlpha(0.5f); });
    Frame();
    EXPECT_FLOAT_EQ(renderer->LastUi().quads[1].color.a, 0.5f);
    sparks.GetComponent<ParticleSystem>()->StopAndClear();
    Frame();
    // The two quads left are Back and Front.
    EXPECT_EQ(renderer->LastUi().quads.size(), 2u) << "no particles, no quads";
}

TEST_F(UiParticlesTest, WithoutASystemOnItsObjectItIsALoadError) {
    const std::vector<ContentError> errors =
        LoadErrors(ElementJson("Sparks", 0, 0, 10, 10, R"({"type": "UiParticles"})"));
    ASSERT_EQ(errors.size(), 1u);
    // Index 1 in the path is the second component, so the error points at UiParticles and not at
    // the element.
    EXPECT_EQ(errors[0].jsonPath, "/template/children/0/components/1/fields");
    EXPECT_NE(errors[0].message.find("ParticleSystem"), std::string::npos) << errors[0].message;
}

} // namespace
} // namespace rl::test
