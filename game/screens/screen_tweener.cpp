#include "game/screens/screen_tweener.h"

namespace rl {

glm::quat QuaternionScreenTweener::InterpolateValuesUnclamped(const glm::quat& a, const glm::quat& b,
                                                              float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    // q and -q are the same rotation: take the one on a's side, the short way round.
    glm::quat to = b;
    float cosine = glm::dot(a, b);
    if (cosine < 0.0f) {
        to = -b;
        cosine = -cosine;
    }
    // Nearly equal rotations: the sine below would be close to 0, and a straight blend is as good.
    if (cosine > 0.9995f) return glm::normalize(a * (1.0f - t) + to * t);
    const float angle = std::acos(cosine);
    const float sine = std::sin(angle);
    return (a * (std::sin((1.0f - t) * angle) / sine)) + (to * (std::sin(t * angle) / sine));
}

} // namespace rl
