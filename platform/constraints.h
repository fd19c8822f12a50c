#pragma once
// Constraints: components that place their object after other objects each frame, once the game's
// updates are done (docs/frame-order.md), as a position follower or as if it were parented to them.
// A proxy that must stay with whatever body is current is constrained to it, and its users keep
// the proxy, never the body.
//
// Each source has a weight: the object goes to the weighted mean of what the sources ask. Sources
// that are destroyed or weigh nothing do not count; with none that counts the object stays where
// it is.

#include <cstddef>

namespace rl {

class GameObject; // engine/scene/game_object.h

class IConstraint {
public:
    virtual ~IConstraint() = default;

    virtual std::size_t SourceCount() const = 0;
    // A source with its weight (0 or more), and no offset: a parent constraint puts the object
    // right on it.
    virtual void AddSource(GameObject& source, float weight) = 0;
    virtual void ClearSources() = 0;
};

} // namespace rl
