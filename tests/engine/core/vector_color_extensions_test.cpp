// Replacing some components of vectors and colours, and distances on the ground plane.

#include "engine/core/color_extensions.h"
#include "engine/core/vector_extensions.h"

#include <gtest/gtest.h>

#include <vector>

namespace rl::test {
namespace {

// Checks that the XZ distances leave out y, and that With overwrites only the components given a
// value, where {} or a missing argument keeps the old one.
TEST(VectorExtensions, DistancesOnTheGroundPlaneIgnoreHeight) {
    struct Case {
        glm::vec3 a, b;
        float sqrDistance;
    };
    // The first three differ by 3 in x and 4 in z, so 9 + 16 = 25 whatever the height; the last
    // differs in height alone.
    const std::vector<Case> cases = {
        {{0, 0, 0}, {3, 0, 4}, 25.0f},
        {{0, 0, 0}, {3, 100, 4}, 25.0f},
        {{-1, 5, -2}, {2, -5, 2}, 25.0f},
        {{1, 0, 1}, {1, 9, 1}, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(SqrDistanceXZ(c.a, c.b), c.sqrDistance);
        EXPECT_FLOAT_EQ(DistanceXZ(c.a, c.b), std::sqrt(c.sqrDistance));
        EXPECT_FLOAT_EQ(DistanceXZ(c.b, c.a), DistanceXZ(c.a, c.b));
    }
}

TEST(VectorExtensions, WithReplacesOnlyTheGivenComponents) {
    const glm::vec3 v(1, 2, 3);
    EXPECT_EQ(With(v), v);
    // Zero is a given value, not a missing one: y becomes 0.
    EXPECT_EQ(With(v, {}, 0.0f), glm::vec3(1, 0, 3));
    EXPECT_EQ(With(v, 7.0f, {}, 9.0f), glm::vec3(7, 2, 9));
    EXPECT_EQ(With(glm::vec2(1, 2), {}, 5.0f), glm::vec2(1, 5));
    const auto [x, y, z] = Deconstruct(v);
    EXPECT_EQ(glm::vec3(x, y, z), v);
}

TEST(ColorExtensions, WithReplacesOnlyTheGivenChannels) {
    const Color tint{0.1f, 0.2f, 0.3f, 1.0f};
    const auto [r, g, b, a] = Deconstruct(With(tint, {}, {}, {}, 0.5f));
    EXPECT_EQ(std::vector<float>({r, g, b, a}), std::vector<float>({0.1f, 0.2f, 0.3f, 0.5f}));
    // Red is set to 0 and blue to 255, while green and alpha keep 20 and 40.
    EXPECT_EQ(With(Color32{10, 20, 30, 40}, 0, {}, 255), (Color32{0, 20, 255, 40}));
}

} // namespace
} // namespace rl::test
