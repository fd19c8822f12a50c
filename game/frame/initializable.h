#pragma once

namespace rl {

// Something that can be asked to finish its own set-up before it is used (a scene object's
// Resolver, when a root container hands out one of that object's components).
class IInitializable {
public:
    virtual ~IInitializable() = default;
    virtual void EnsureInitialized() = 0;
};

} // namespace rl
