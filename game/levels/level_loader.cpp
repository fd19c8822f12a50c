/*
 * Runs one level from scene start to reload. Start launches a routine that trims the template
 * cache, asks for a checkpoint to revive from, builds the track copies and, for a revival, starts
 * the race a frame later; otherwise the race waits for a call to Activate. Each track's finish
 * comes back through OnTrackFinished, which fixes the winner, tells the listeners and may reload.
 * The per-slot vectors share one index: _tracks[i] is the scene's slot and _trackInstances[i] its
 * copy of the level.
 */
#include "game/levels/level_loader.h"

#include "engine/assets/template.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "game/frame/entities/entity.h"
#include "game/levels/level_progress.h"
#include "game/levels/level_sequence.h"
#include "game/levels/level_template_cache.h"
#include "game/levels/level_track.h"
#include "game/levels/level_utils.h"
#include "game/levels/player_camera_data.h"
#include "game/levels/revival_manager.h"
#include "game/vehicles/car_switch.h"
#include "game/vehicles/i_activator.h"
#include "game/vehicles/i_composite_rigidbody.h"

#include <algorithm>
#include <string>

namespace rl {
namespace {

using TrackHandler = GlobalEventHandlerOf<ILevelTrack&>;

// Throws rather than returning null, so the message can name the slot whose setup is wrong.
CarSwitch& SwitchOf(const TrackData& slot, std::size_t index) {
    CarSwitch* carSwitch = slot.Car ? slot.Car->GetComponent<CarSwitch>() : nullptr;
    if (!carSwitch)
        throw InvalidOperationError("LevelLoader: /_tracks/" + std::to_string(index) +
                                    "/Car: the slot's vehicle has no CarSwitch.");
    return *carSwitch;
}

} // namespace

glm::vec3 LevelLoader::SpawnPosition(LevelTrack& track, const std::optional<CheckpointDump>& dump,
                                     const std::string& levelPath) const {
    if (!dump) return track.PlayerOrigin().Position();
    const auto& checkpoints = track.CheckpointTriggers();
    const int index = dump->CheckpointIndex;
    // The index comes from a saved dump, so it is checked against the track as it is now: with 3
    // checkpoints, 0 to 2 are usable and 3 falls through to the start. An entry that is null falls
    // through as well.
    if (index >= 0 && index < static_cast<int>(checkpoints.size()) &&
        checkpoints[static_cast<std::size_t>(index)])
        return checkpoints[static_cast<std::size_t>(index)]->GetGameObject().Position();
    // A checkpoint saved on another version of the level: the player still plays, from the start.
    log::Warning(this,
                 "{}: the level's _checkpointsOrigin holds no checkpoint {} ({} found); "
                 "the revived player starts from the level's start.",
                 levelPath, index, checkpoints.size());
    return track.PlayerOrigin().Position();
}

void LevelLoader::Reflect(TypeBuilder<LevelLoader>& t) {
    t.Base<Component>()
        .Construct(&LevelLoader::Construct)
        .Field("_preReloadEvent", &LevelLoader::_preReloadEvent)
        .Field("_tracks", &LevelLoader::_tracks)
        .Field("_reloadOnFinish", &LevelLoader::_reloadOnFinish)
        .CheckLoaded(&LevelLoader::CheckLoaded);
}

void LevelLoader::Construct(Ref<LevelSequence> levelSequence,
                            Ref<INextLevelIndexProvider> nextLevelIndexProvider,
                            Ref<RevivalManager> revivalManager, Ref<LevelTemplateCache> templateCache,
                            Ref<PlayerCameraData> playerCameraData) {
    _levelSequence = levelSequence;
    _nextLevelIndexProvider = nextLevelIndexProvider;
    _revivalManager = revivalManager;
    _templateCache = templateCache;
    _playerCameraData = playerCameraData;
}

// Collects every problem of every slot instead of stopping at the first. The placement check needs
// both objects, so it is skipped when either is missing.
void LevelLoader::CheckLoaded(std::vector<ContentProblem>& problems) {
    for (std::size_t i = 0; i < _tracks.size(); ++i) {
        const std::string at = "/_tracks/" + std::to_string(i);
        const TrackData& slot = _tracks[i];
        if (!slot.Parent)
            problems.push_back({at + "/Parent", "expected the slot's parent object, found none"});
        if (!slot.Car)
            problems.push_back({at + "/Car", "expected the slot's vehicle object, found none"});
        else if (!slot.Car->GetComponent<CarSwitch>())
            problems.push_back({at + "/Car", "expected an object with a CarSwitch, found one without"});
        // The copy's Resolver finds the slot's switch, expectation and proxies by searching above
        // the copy: a copy beside the vehicle would reach another slot's or none.
        if (slot.Parent && slot.Car && slot.Parent.Get() != slot.Car.Get() &&
            !slot.Parent->IsChildOf(*slot.Car))
            problems.push_back(
                {at + "/Parent", "expected the slot's vehicle object or an object below it (the level's "
                                 "zones find the slot's vehicle above them), found '" +
                                     slot.Parent->Name() + "'"});
    }
}

void LevelLoader::Start() {
    StartRoutine(StartLevel());
}

// The order matters: old templates are let go before new ones are requested, and the revival
// manager is given the level index before it is asked for a checkpoint.
Routine LevelLoader::StartLevel() {
    ReleaseUnusedTemplates();
    _revivalManager->SetLevelIndex(_nextLevelIndexProvider->NextLevelIndex());
    std::optional<CheckpointDump> dump;
    if (CheckpointDump saved; _revivalManager->TryReviveFromCheckpoint(saved)) dump = saved;
    InstantiateLevel(dump);
    co_await NextFrame();
    // A revived player does not tap to start.
    if (dump) Activate();
}

void LevelLoader::ReleaseUnusedTemplates() {
    const int index = _nextLevelIndexProvider->NextLevelIndex();
    // By path, as the cache keys its loads: a template listed twice is one load, which must stay
    // when either entry is the current or the next level.
    const std::string current = LevelUtils::GetLevelTemplate(_levelSequence.Get(), index).path;
    // Widened to 64 bits before adding, so that the largest int does not overflow.
    const std::string next = LevelUtils::GetLevelTemplate(_levelSequence.Get(), std::int64_t{index} + 1).path;
    // Empty entries are skipped because the cache throws on an empty reference.
    for (const AssetReference& entry : _levelSequence->LevelTemplates())
        if (!entry.IsEmpty() && entry.path != current && entry.path != next) _templateCache->Release(entry);
}

// A template for 3 tracks in a scene with 2 slots uses 2; a template for 1 uses 1 and leaves the
// other slot to be switched off.
int LevelLoader::UsedSlotCount() const {
    return std::min(_activeTrackCount, static_cast<int>(_tracks.size()));
}

void LevelLoader::InstantiateLevel(const std::optional<CheckpointDump>& dump) {
    const int index = _nextLevelIndexProvider->NextLevelIndex();
    _winnerIndex.reset();
    _loadedLevelIndex = index;
    _isActivated = false;
    // Sized to the scene's slots, not the template's, so unused slots keep a null entry that
    // GetLevelTrack returns as it is.
    _trackInstances.assign(_tracks.size(), Ref<LevelTrack>());

    const AssetReference& current = LevelUtils::GetLevelTemplate(_levelSequence.Get(), index);
    _templateCache->LoadAsync(current);
    // Requested before the blocking Get below, so the next level's load is already under way
    // during that wait.
    _templateCache->LoadAsync(LevelUtils::GetLevelTemplate(_levelSequence.Get(), std::int64_t{index} + 1));
    const LevelTrackTemplate level(_templateCache->Get(current));
    _activeTrackCount = level.Count();

    for (int i = 0; i < UsedSlotCount(); ++i) {
        const TrackData& slot = _tracks[static_cast<std::size_t>(i)];
        if (!slot.Parent)
            throw InvalidOperationError(DisplayName() + ": /_tracks/" + std::to_string(i) +
                                        "/Parent: the slot has no parent object.");
        auto& track = static_cast<LevelTrack&>(level.CreateInstance(*slot.Parent));
        // Subscribed per copy; OnTrackFinished later finds the slot by comparing addresses with
        // _trackInstances.
        track.Finished().Add(TrackHandler::Bind<&LevelLoader::OnTrackFinished>(*this));
        _trackInstances[static_cast<std::size_t>(i)] = RefTo(track);

        // Made here if the slot has none yet, so it stands where it is put before any step.
        IEntity* car = SwitchOf(slot, static_cast<std::size_t>(i)).Car();
        // A slot whose switch gives no vehicle keeps its track copy; there is just nothing to
        // place.
        if (!car) continue;
        auto& body = car->Get<ICompositeRigidbody>();
        const glm::vec3 spawn = SpawnPosition(track, dump, current.path);
        body.SetPrimaryPosition(spawn);
        // A teleport keeps the velocities: a body that was moving would carry on from the start.
        body.ClearVelocities();
    }
    for (std::size_t i = static_cast<std::size_t>(UsedSlotCount()); i < _tracks.size(); ++i)
        if (_tracks[i].Parent) _tracks[i].Parent->SetActive(false);

    // Set before Loaded is raised, so that listeners can already read the type, the tracks and the
    // vehicle positions.
    _levelType = level.Type();
    _loaded.Raise();
    if (dump) _loadedFromDump.Raise(*dump);
}

void LevelLoader::Activate() {
    if (_isActivated) return;
    // Set before anything is started, so a call to Activate from within a listener returns at
    // once.
    _isActivated = true;
    _playerCameraData->InitialCamera().SetEnabled(false);
    // Every slot in use starts, and each of their vehicles takes the player's own driving input and
    // switch button: the player drives them all at once, and the first to finish wins. Slots the
    // level does not use are switched off and get no vehicle.
    for (int i = 0; i < UsedSlotCount(); ++i) {
        const TrackData& slot = _tracks[static_cast<std::size_t>(i)];
        if (auto* activator = slot.Car ? slot.Car->GetComponent<IActivator>() : nullptr)
            activator->Activate();
    }
    // The revival manager is told before the Activated listeners run, so they find it already
    // informed.
    _revivalManager->OnActivatedLevel();
    _activated.Raise(*this);
}

// The pre-reload event goes first, while the current scene's objects are still there to react to
// it.
void LevelLoader::Reload() {
    if (_preReloadEvent) _preReloadEvent->Raise();
    World& world = GetWorld();
    world.LoadScene(world.ActiveScene()->Name());
}

ILevelTrack* LevelLoader::GetLevelTrack(int index) const {
    if (index < 0 || index >= static_cast<int>(_trackInstances.size())) return nullptr;
    return _trackInstances[static_cast<std::size_t>(index)].Get();
}

// The winner is stored before CarFinished is raised, because listeners read WinnerIndex from the
// loader they are passed. If slot 1 finishes and then slot 0, the winner stays 1. The reload comes
// last, after every listener has heard of the finish.
void LevelLoader::OnTrackFinished(ILevelTrack& track) {
    int slot = -1;
    for (std::size_t i = 0; i < _trackInstances.size(); ++i)
        if (_trackInstances[i].Get() == &track) slot = static_cast<int>(i);
    if (!_winnerIndex) _winnerIndex = slot;
    _carFinished.Raise(*this, slot);
    if (_reloadOnFinish) Reload();
}

// A track copy may be destroyed before the loader; its reference then tests false and is skipped.
void LevelLoader::OnDestroy() {
    for (const Ref<LevelTrack>& track : _trackInstances)
        if (track) track->Finished().Remove(TrackHandler::Bind<&LevelLoader::OnTrackFinished>(*this));
}

} // namespace rl
