#pragma once
// The height every height controller keeps: written by the player's input through the switch's
// proxy, read back by the controller's move each step.

namespace rl {

enum class HeightRange {
    Unclamped, // stored as given; the move clamps what it does with it
    ZeroToOne, // clamped to 0 .. 1 when stored
};

// Stores `requested` in `stored` unless the controller is disabled, the value is not finite (a
// broken height curve must not reach a body) or it is approximately what is stored already.
// True when the stored height changed, which is when the controller raises HeightChanged.
bool StoreHeight(float& stored, float requested, bool enabled, HeightRange range);

} // namespace rl
