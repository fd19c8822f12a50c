#pragma once
// The finish line of a level track: a trigger volume that finishes its track when a collider of
// the designer's tag enters it, once per attempt and never after a loss.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/physics/collision.h"
#include "game/levels/finish_base.h"

#include <string>

namespace rl {

class LevelTrack;

class LevelFinishTrigger final : public FinishBase, public PhysicsCallbacks {
public:
    LevelTrack& Track() const { return *_levelTrack; }

    static void Reflect(TypeBuilder<LevelFinishTrigger>& t);

protected:
    // Registers the line as its track's finish. A line copied in from a template of its own cannot
    // name the level's track, so without `_levelTrack` it takes the LevelTrack above it; with
    // neither it throws InvalidOperationError naming the line.
    void Awake() override;
    void OnTriggerEnter(Collider& other) override;

private:
    void Finish();

    Ref<LevelTrack> _levelTrack;
    std::string _tag = "Tag";
};

} // namespace rl
