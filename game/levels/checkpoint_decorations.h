#pragma once
// What a checkpoint shows when it is achieved, each beside its CheckpointTrigger and listening to it
// while enabled. Reached by driving, the flag moves to its end position, the wall grows to its end
// scale and the particles play; restored by a revival (forced), the flag and the wall jump to their
// end state and no particle plays.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/levels/checkpoint_trigger.h"
#include "game/screens/ease.h"
#include "platform/particles.h"

#include <vector>

namespace rl {

class CheckpointDecoration : public Component {
public:
    void CheckLoaded(std::vector<ContentProblem>& problems);

    static void Reflect(TypeBuilder<CheckpointDecoration>& t) {
        t.Base<Component>()
            .Field("_checkpointTrigger", &CheckpointDecoration::_checkpointTrigger)
            .CheckLoaded(&CheckpointDecoration::CheckLoaded);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    virtual void OnAchieved(bool forced) = 0;

private:
    void Handle(CheckpointTrigger& trigger, const AchievementArgs& args);

    Ref<CheckpointTrigger> _checkpointTrigger;
};

// A placement eased to a target over _duration, or put there at once: the flag's position, the
// wall's scale. The motion is this component's own, so it ends with it.
class CheckpointTweenedDecoration : public CheckpointDecoration {
public:
    static void Reflect(TypeBuilder<CheckpointTweenedDecoration>& t) {
        t.Base<CheckpointDecoration>()
            .Field("_duration", &CheckpointTweenedDecoration::_duration)
            .Field("_ease", &CheckpointTweenedDecoration::_ease);
    }

protected:
    CheckpointTweenedDecoration(float duration, Ease ease)
        : _duration(duration)
        , _ease(ease) {}

    void OnAchieved(bool forced) final;
    void Update() override;
    // Takes the start of the motion from the placement as it is now.
    virtual void Begin() = 0;
    // The placement at `progress` of the way from the start (1: the target; Back eases go past).
    virtual void Show(float progress) = 0;
    void CheckTiming(std::vector<ContentProblem>& problems);

    float _duration;
    Ease _ease;

private:
    float _elapsed = 0.0f;
    bool _moving = false;
};

class CheckpointFlag final : public CheckpointTweenedDecoration {
public:
    CheckpointFlag()
        : CheckpointTweenedDecoration(0.5f, Ease::InOutQuad) {}

    void CheckLoaded(std::vector<ContentProblem>& problems);

    static void Reflect(TypeBuilder<CheckpointFlag>& t) {
        t.Base<CheckpointTweenedDecoration>()
            .Field("_flag", &CheckpointFlag::_flag)
            .Field("_endPosition", &CheckpointFlag::_endPosition)
            .CheckLoaded(&CheckpointFlag::CheckLoaded);
    }

private:
    void Begin() override { _start = _flag->Position(); }
    void Show(float progress) override;

    Ref<GameObject> _flag;
    Ref<GameObject> _endPosition;
    glm::vec3 _start{0.0f};
};

class CheckpointWall final : public CheckpointTweenedDecoration {
public:
    CheckpointWall()
        : CheckpointTweenedDecoration(1.0f, Ease::OutQuart) {}

    void CheckLoaded(std::vector<ContentProblem>& problems);

    static void Reflect(TypeBuilder<CheckpointWall>& t) {
        t.Base<CheckpointTweenedDecoration>()
            .Field("_wall", &CheckpointWall::_wall)
            .Field("_wallEndPoint", &CheckpointWall::_wallEndPoint)
            .CheckLoaded(&CheckpointWall::CheckLoaded);
    }

private:
    void Begin() override { _start = _wall->LocalScale(); }
    void Show(float progress) override;

    Ref<GameObject> _wall;
    Ref<GameObject> _wallEndPoint;
    glm::vec3 _start{1.0f};
};

class CheckpointVFX final : public CheckpointDecoration {
public:
    void CheckLoaded(std::vector<ContentProblem>& problems);

    static void Reflect(TypeBuilder<CheckpointVFX>& t) {
        t.Base<CheckpointDecoration>()
            .Field("_particleSystem", &CheckpointVFX::_particleSystem)
            .CheckLoaded(&CheckpointVFX::CheckLoaded);
    }

private:
    void OnAchieved(bool forced) override {
        if (!forced) _particleSystem->Play();
    }

    Ref<IParticleSystem> _particleSystem;
};

} // namespace rl
