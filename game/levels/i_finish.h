#pragma once
// The finish line of a level track, set on the track by its finish trigger when that is created.

namespace rl {

class GameObject;

class IFinish {
public:
    virtual ~IFinish() = default;
    // Where the finish line stands (the finish particles and the camera aim at it).
    virtual GameObject& Transform() const = 0;
};

} // namespace rl
