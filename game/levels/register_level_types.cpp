/*
 * Enters the level flow's value types, enum, interfaces and components into the type registry
 * under their names. A type's own Reflect function supplies its fields, bases and injection
 * method, while this function fixes the name and the order. Interfaces and bases are defined ahead
 * of the types here whose Reflect names them, and a new type should keep to that order.
 */
#include "game/levels/register_level_types.h"

#include "engine/assets/value_reader.h"
#include "game/levels/checkpoint_decorations.h"
#include "game/levels/checkpoint_trigger.h"
#include "game/levels/finish_base.h"
#include "game/levels/finish_block.h"
#include "game/levels/global_checkpoint_manager.h"
#include "game/levels/global_level_result_event_trigger.h"
#include "game/levels/level_activation_fsa_trigger.h"
#include "game/levels/level_activation_surface.h"
#include "game/levels/level_checkpoint_manager.h"
#include "game/levels/level_finish_trigger.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_sequence.h"
#include "game/levels/level_template_cache.h"
#include "game/levels/level_track.h"
#include "game/levels/level_type.h"
#include "game/levels/lose_zone_base.h"
#include "game/levels/on_global_event_reload_level.h"
#include "game/levels/on_lost_ignore_collision_between_layers.h"
#include "game/levels/player_camera_data.h"
#include "game/levels/prefs_level_progress.h"
#include "game/levels/revival_manager.h"
#include "game/levels/revival_offer.h"

namespace rl {

void RegisterLevelTypes() {
    DefineValueType<AssetReference>("AssetReference");
    // A list of references is a value type of its own, with its own name, beside the single
    // reference.
    DefineValueType<std::vector<AssetReference>>("AssetReference[]");
    // Names and numbers repeat the enum's declaration by hand. A new LevelType value has to be
    // added here as well, with the same number.
    DefineEnum<LevelType>("LevelType", {{"Normal", 0}, {"Bonus", 1}});
    DefineInterface<INextLevelIndexProvider>("INextLevelIndexProvider");
    // Declares the narrower interface as a base, so a progress object can also stand where only
    // the next index is asked for.
    DefineInterface<ILevelProgress>("ILevelProgress").Base<INextLevelIndexProvider>();
    DefineType<LevelSequence>("LevelSequence");
    DefineType<PrefsLevelProgress>("PrefsLevelProgress");
    DefineType<LevelTemplateCache>("LevelTemplateCache");

    DefineInterface<ILevelTrack>("ILevelTrack");
    DefineType<CheckpointTrigger>("CheckpointTrigger");
    DefineType<CheckpointDecoration>("CheckpointDecoration");
    DefineType<CheckpointTweenedDecoration>("CheckpointTweenedDecoration");
    DefineType<CheckpointFlag>("CheckpointFlag");
    DefineType<CheckpointWall>("CheckpointWall");
    DefineType<CheckpointVFX>("CheckpointVFX");
    // Its Reflect names ILevelTrack as implemented, which is why the interface is defined further
    // up.
    DefineType<LevelTrack>("LevelTrack");
    // The empty Constructor list declares construction without arguments. FinishBlock below is
    // defined the same way; the other types here state no constructor at this point.
    DefineType<GlobalCheckpointManager>("GlobalCheckpointManager").Constructor<>();
    DefineType<LevelCheckpointManager>("LevelCheckpointManager");
    // Its Construct takes the two checkpoint managers defined just above, together with the
    // session currency and the construction pieces.
    DefineType<RevivalManager>("RevivalManager");
    DefineType<RevivalOffer>("RevivalOffer");
    DefineType<PlayerCameraData>("PlayerCameraData");
    DefineValueType<TrackData>("TrackData");
    // Describes the struct member by member, after the type itself has been defined. A member
    // added to TrackData stays unknown to the registry until it is listed here.
    AddValueStruct(TypeOf<TrackData>(),
                   {StructMemberOf("Parent", &TrackData::Parent), StructMemberOf("Car", &TrackData::Car)});
    DefineType<LevelLoader>("LevelLoader");
    DefineType<LevelActivationSurface>("LevelActivationSurface");

    DefineType<FinishBlock>("FinishBlock").Constructor<>();
    DefineInterface<IFinish>("IFinish");
    DefineType<FinishBase>("FinishBase");
    DefineType<LevelFinishTrigger>("LevelFinishTrigger");
    DefineType<GlobalLevelResultEventTrigger>("GlobalLevelResultEventTrigger");
    DefineType<OnGlobalEvent_ReloadLevel>("OnGlobalEvent_ReloadLevel");
    // Defined ahead of its three kinds, whose Reflect functions add nothing but this base. The
    // delay, the enabled flag, the FinishBlock injection and the load check are all described here
    // once.
    DefineType<LoseZoneBase>("LoseZoneBase");
    DefineType<LoseTrigger_OnEnter>("LoseTrigger_OnEnter");
    DefineType<LoseTrigger_OnStay>("LoseTrigger_OnStay");
    DefineType<LoseOnCollision>("LoseOnCollision");
    DefineType<OnLost_IgnoreCollisionBetweenLayers>("OnLost_IgnoreCollisionBetweenLayers");
    DefineType<LevelActivationFsaTrigger>("LevelActivationFsaTrigger");
}

} // namespace rl
