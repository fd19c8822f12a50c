#pragma once
// The motorcycle's move on plain vectors: the height asks for a pitch (a wheelie above one half,
// the nose down below it), and a torque about the world's side axis turns the bike's forward axis
// towards it.

#include <glm/glm.hpp>

namespace rl {

struct MotoTarget {
    glm::vec3 axis{0.0f, 0.0f, 1.0f};
    bool rotating = false;
};

// The target after the height became `height` while the wheels drive at `movementDirection`.
// A height of 0 (the finger lifted) levels the target and stops the turn; any other height aims
// the target's z at the drive's strength and its y at 2h - 1, keeping the previous x, normalised
// (all zero when there is nothing to aim at). Reversing aims forward all the same: a target behind
// the bike would pitch it right over, on the road as well, with the turning speed a wheelie needs.
MotoTarget MotoTargetFor(glm::vec3 previousAxis, float movementDirection, float height);

// The angular acceleration about the world x axis (radians per second²) that turns `forward`
// towards `target` at `speed`: its strength is |1 - forward·target|, and its sign lifts the nose
// while the target is above the forward axis (a negative turn about x) whichever way the two face.
float MotoPitchAcceleration(glm::vec3 forward, glm::vec3 target, float speed);

} // namespace rl
