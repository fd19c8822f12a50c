#pragma once
// Builds the level of one game-scene load and runs its race. The game scene holds a fixed set of
// track slots, each a vehicle switch with the slot's parent object at or below it. At the scene's
// start the loader takes the template of the current level index from the template cache, copies
// it under each slot the level uses (switching the others off), places each slot's vehicle at its
// copy's start (or at a checkpoint, for a revived player) and raises Loaded. Activate starts the race; the
// first track whose finish is crossed wins, and Reload ends the level by loading the game scene again.
//
// Only the cache and the stored level index outlive a load; everything here starts over with it.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/frame/global_event.h"
#include "game/frame/listener_list.h"
#include "game/levels/checkpoint_dump.h"
#include "game/levels/level_type.h"

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

namespace rl {

class GameObject;
class ILevelTrack;
class INextLevelIndexProvider;
class LevelSequence;
class LevelTemplateCache;
class LevelTrack;
class PlayerCameraData;
class RevivalManager;

// One track slot of the game scene, in slot order.
struct TrackData {
    // Where the slot's copy of the level goes; switched off when the level does not use the slot.
    // The vehicle object or one below it, so that the copy's components get the slot's vehicle.
    Ref<GameObject> Parent;
    // The slot's vehicle: it carries the CarSwitch and an IActivator.
    Ref<GameObject> Car;
};

class LevelLoader final : public Component {
public:
    void Construct(Ref<LevelSequence> levelSequence, Ref<INextLevelIndexProvider> nextLevelIndexProvider,
                   Ref<RevivalManager> revivalManager, Ref<LevelTemplateCache> templateCache,
                   Ref<PlayerCameraData> playerCameraData);

    // Starts the race; later calls do nothing.
    void Activate();
    // Ends the level: raises the pre-reload event, then loads the active scene again.
    void Reload();

    // The track copy of slot `index`; null for a slot the level does not use (or out of range).
    ILevelTrack* GetLevelTrack(int index) const;
    // The template's slot count, even when the scene has fewer slots.
    int ActiveTrackCount() const { return _activeTrackCount; }
    int LoadedLevelIndex() const { return _loadedLevelIndex; }
    const std::vector<TrackData>& Tracks() const { return _tracks; }
    rl::LevelType LevelType() const { return _levelType; }
    // The slot of the first track that finished; empty until one did.
    std::optional<int> WinnerIndex() const { return _winnerIndex; }
    bool IsActivated() const { return _isActivated; }

    // After the tracks are copied and the vehicles placed.
    ListenerList<>& Loaded() { return _loaded; }
    // Right after Loaded, when the load restores a checkpoint.
    ListenerList<const CheckpointDump&>& LoadedFromDump() { return _loadedFromDump; }
    // Once per load, when the race starts. Sender: the loader.
    ListenerList<LevelLoader&>& Activated() { return _activated; }
    // Each time a track finishes, with its slot index (-1 for a track the loader does not know).
    ListenerList<LevelLoader&, int>& CarFinished() { return _carFinished; }

    void CheckLoaded(std::vector<ContentProblem>& problems);

    static void Reflect(TypeBuilder<LevelLoader>& t);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Routine StartLevel();
    // Drops the cache's loads of every template but the current and the next level's.
    void ReleaseUnusedTemplates();
    void InstantiateLevel(const std::optional<CheckpointDump>& dump);
    // The slots the level is copied into: the template's count, at most the scene's slots.
    int UsedSlotCount() const;
    void OnTrackFinished(ILevelTrack& track);
    // The track's start, or the checkpoint being restored; a checkpoint the track does not have
    // is warned about and the start taken.
    glm::vec3 SpawnPosition(LevelTrack& track, const std::optional<CheckpointDump>& dump,
                            const std::string& levelPath) const;

    Ref<GlobalEvent> _preReloadEvent;
    std::vector<TrackData> _tracks;
    bool _reloadOnFinish = false;

    Ref<LevelSequence> _levelSequence;
    Ref<INextLevelIndexProvider> _nextLevelIndexProvider;
    Ref<RevivalManager> _revivalManager;
    Ref<LevelTemplateCache> _templateCache;
    Ref<PlayerCameraData> _playerCameraData;

    int _activeTrackCount = 0;
    int _loadedLevelIndex = 0;
    rl::LevelType _levelType = rl::LevelType::Normal;
    std::optional<int> _winnerIndex;
    bool _isActivated = false;
    std::vector<Ref<LevelTrack>> _trackInstances;

    ListenerList<> _loaded;
    ListenerList<const CheckpointDump&> _loadedFromDump;
    ListenerList<LevelLoader&> _activated;
    ListenerList<LevelLoader&, int> _carFinished;
};

} // namespace rl
