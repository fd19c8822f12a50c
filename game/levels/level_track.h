#pragma once
// A level: a template whose root carries a LevelTrack. The loader copies it once under each track
// slot the level uses; each copy is a track of its own, with its start, checkpoints and finish.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/frame/listener_list.h"
#include "game/levels/checkpoint_trigger.h"
#include "game/levels/i_finish.h"
#include "game/levels/level_type.h"

#include <optional>
#include <vector>

namespace rl {

class GameObject;
class Template;

class ILevelTrack {
public:
    virtual ~ILevelTrack() = default;

    virtual GameObject& PlayerOrigin() const = 0;
    // Null until the track's finish trigger has been created.
    virtual IFinish* Finish() const = 0;
    virtual rl::LevelType Type() const = 0;
    // Every checkpoint trigger below the checkpoints origin, in hierarchy order; collected once.
    virtual const std::vector<Ref<CheckpointTrigger>>& CheckpointTriggers() = 0;
    // Sender: the track. Raised once, by the first finish.
    virtual ListenerList<ILevelTrack&>& Finished() = 0;
};

class ILevelTrackTemplate {
public:
    virtual ~ILevelTrackTemplate() = default;

    virtual rl::LevelType Type() const = 0;
    // How many track slots the level uses.
    virtual int Count() const = 0;
    // A copy of the level under `parent`.
    virtual ILevelTrack& CreateInstance(GameObject& parent) const = 0;
};

class LevelTrack final : public Component, public ILevelTrack {
public:
    GameObject& PlayerOrigin() const override { return *_playerOrigin; }
    IFinish* Finish() const override { return _finish.Get(); }
    void SetFinish(Ref<IFinish> finish) { _finish = finish; }
    rl::LevelType Type() const override { return _type; }
    int TracksCount() const { return _tracksCount; }
    // Seconds of game time from the start of the race within which a level counts as playable: what
    // a bot playing it must finish in (app/autoplay.h).
    float TimeLimit() const { return _timeLimit; }
    const std::vector<Ref<CheckpointTrigger>>& CheckpointTriggers() override;
    ListenerList<ILevelTrack&>& Finished() override { return _finished; }

    // Raises Finished the first time only: the track is over once a vehicle has crossed its finish.
    void OnFinished();

    // A level needs a start, at least one track slot and a time limit above 0.
    void CheckLoaded(std::vector<ContentProblem>& problems);

    static void Reflect(TypeBuilder<LevelTrack>& t);

private:
    Ref<GameObject> _playerOrigin;
    int _tracksCount = 2;
    float _timeLimit = 120.0f;
    rl::LevelType _type = rl::LevelType::Normal;
    Ref<GameObject> _checkpointsOrigin;

    Ref<IFinish> _finish;
    ListenerList<ILevelTrack&> _finished;
    bool _isFinished = false;
    std::optional<std::vector<Ref<CheckpointTrigger>>> _checkpointTriggers;
};

// A loaded level template seen as the level it makes: its LevelTrack's type and slot count, and
// copies of the whole template.
class LevelTrackTemplate final : public ILevelTrackTemplate {
public:
    // Throws InvalidOperationError naming the template when its root has no LevelTrack.
    explicit LevelTrackTemplate(const Template& level);

    rl::LevelType Type() const override { return _track->Type(); }
    int Count() const override { return _track->TracksCount(); }
    ILevelTrack& CreateInstance(GameObject& parent) const override;

private:
    const Template* _template;
    const LevelTrack* _track;
};

} // namespace rl
