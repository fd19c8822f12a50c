/*
 * Carries a checkpoint's achieved event to its decorations: enabling adds a listener, and the
 * event reaches OnAchieved through Handle. The tweened kinds then record their start and either
 * jump to the end or advance in Update, while the flag and the wall supply only how progress
 * becomes a position or a scale.
 */
#include "game/levels/checkpoint_decorations.h"

#include "engine/scene/world.h"

#include <algorithm>
#include <cmath>

namespace rl {
namespace {

using AchievedHandler = GlobalEventHandlerOf<CheckpointTrigger&, const AchievementArgs&>;

void RequireObject(const Ref<GameObject>& object, const char* field, const char* what,
                   std::vector<ContentProblem>& problems) {
    if (!object) problems.push_back({field, std::string("expected ") + what + ", found none"});
}

} // namespace

void CheckpointDecoration::CheckLoaded(std::vector<ContentProblem>& problems) {
    if (!_checkpointTrigger)
        problems.push_back({"/_checkpointTrigger", "expected the checkpoint it decorates, found none"});
}

void CheckpointDecoration::OnEnable() {
    if (CheckpointTrigger* trigger = _checkpointTrigger.Get())
        trigger->Achieved().Add(AchievedHandler::Bind<&CheckpointDecoration::Handle>(*this));
}

// Binds the same method and object as OnEnable did, so the handler removed corresponds to the one
// added.
void CheckpointDecoration::OnDisable() {
    if (CheckpointTrigger* trigger = _checkpointTrigger.Get())
        trigger->Achieved().Remove(AchievedHandler::Bind<&CheckpointDecoration::Handle>(*this));
}

void CheckpointDecoration::Handle(CheckpointTrigger&, const AchievementArgs& args) {
    OnAchieved(args.Forced);
}

// Begin comes first because Show blends from the start it records. A zero duration counts as a
// jump, which also keeps Update from dividing by zero.
void CheckpointTweenedDecoration::OnAchieved(bool forced) {
    Begin();
    _moving = !forced && _duration > 0.0f;
    _elapsed = 0.0f;
    if (!_moving) Show(1.0f);
}

void CheckpointTweenedDecoration::Update() {
    if (!_moving) return;
    _elapsed += static_cast<float>(GetWorld().Time().deltaTime);
    // Capped for long frames: with a duration of 0.5 and 0.6 elapsed, t is 1 and not 1.2.
    const float t = std::min(1.0f, _elapsed / _duration);
    Show(GetValue(_ease, t));
    // Cleared after Show, so the frame that reaches t = 1 still writes the final placement.
    _moving = t < 1.0f;
}

// The flag and the wall call this from their own checks, since the tweened base registers none.
void CheckpointTweenedDecoration::CheckTiming(std::vector<ContentProblem>& problems) {
    if (!std::isfinite(_duration) || _duration < 0.0f)
        problems.push_back({"/_duration", "expected seconds, 0 or more"});
}

// The end object is read on each call, so moving it bends the path. From x = 2 to x = 6, a
// progress of 0.25 gives x = 3.
void CheckpointFlag::Show(float progress) {
    _flag->SetPosition(_start + (_endPosition->Position() - _start) * progress);
}

void CheckpointFlag::CheckLoaded(std::vector<ContentProblem>& problems) {
    RequireObject(_flag, "/_flag", "the flag that moves", problems);
    RequireObject(_endPosition, "/_endPosition", "the flag's end position", problems);
    CheckTiming(problems);
}

void CheckpointWall::Show(float progress) {
    _wall->SetLocalScale(_start + (_wallEndPoint->LocalScale() - _start) * progress);
}

void CheckpointWall::CheckLoaded(std::vector<ContentProblem>& problems) {
    RequireObject(_wall, "/_wall", "the wall that grows", problems);
    RequireObject(_wallEndPoint, "/_wallEndPoint", "the object whose scale the wall grows to", problems);
    CheckTiming(problems);
}

void CheckpointVFX::CheckLoaded(std::vector<ContentProblem>& problems) {
    if (!_particleSystem)
        problems.push_back({"/_particleSystem", "expected the particles it plays, found none"});
}

} // namespace rl
