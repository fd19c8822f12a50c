#pragma once
// The finish line of a level track, set on the track by its finish trigger when that is created.

namespace rl {

class IFinish {
public:
    virtual ~IFinish() = default;
};

} // namespace rl
