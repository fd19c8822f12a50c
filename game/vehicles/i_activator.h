#pragma once
// What starts a vehicle when the race begins: until then a body stands still.

namespace rl {

class IActivator {
public:
    virtual ~IActivator() = default;

    virtual void Activate() = 0;
};

} // namespace rl
