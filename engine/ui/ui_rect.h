#pragma once
// An axis-aligned rectangle and the 2D affine placements the UI computes with.

#include <glm/glm.hpp>

namespace rl::ui {

struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    // Edges included.
    bool Contains(glm::vec2 point) const {
        return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

// A 2D affine map: point' = linear * point + offset.
struct Affine2 {
    glm::mat2 linear{1.0f};
    glm::vec2 offset{0.0f};

    glm::vec2 Apply(glm::vec2 point) const { return linear * point + offset; }
    friend Affine2 operator*(const Affine2& outer, const Affine2& inner) {
        return {outer.linear * inner.linear, outer.linear * inner.offset + outer.offset};
    }
};

// The inverse of `map`, or false when it has none (a scale of zero squashes it onto a line or a
// point): `out` is then left as it was.
bool Invert(const Affine2& map, Affine2& out);

} // namespace rl::ui
