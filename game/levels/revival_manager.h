#pragma once
// Revival at the last checkpoint passed, on the game scene. The lose screen saves the attempt's
// state when the player has earned a revival (taking the attempt's money back off the balance);
// the loader, at the start of the next load of the same level, has the money and the construction
// pieces credited again and places the vehicles at the checkpoint; when that race starts the dump
// is used up. Retrying instead only takes the attempt's money back.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/construction/construction_collection_model.h"
#include "game/economy/i_session_currency_storage.h"
#include "game/levels/checkpoint_dump.h"
#include "game/levels/global_checkpoint_manager.h"
#include "game/levels/level_checkpoint_manager.h"

namespace rl {

class RevivalManager final : public Component {
public:
    void Construct(Ref<GlobalCheckpointManager> globalCheckpointManager,
                   Ref<LevelCheckpointManager> levelCheckpointManager,
                   Ref<ISessionCurrencyStorage> sessionCurrencyStorage,
                   Ref<ConstructionCollectionModel> constructionCollectionModel);

    // Set by the loader at the start of every load.
    int LevelIndex() const { return _levelIndex; }
    void SetLevelIndex(int levelIndex) { _levelIndex = levelIndex; }

    // The loader's start: with a dump for this level, its money is earned again in this attempt
    // and its pieces are collected again.
    bool TryReviveFromCheckpoint(CheckpointDump& dump);
    // The race started: the dump has been used (or passed over by a fresh start).
    void OnActivatedLevel();
    // The player earned the revival: keep the dump for the next start and take the attempt's
    // money back (the next start credits it again). Nothing without a checkpoint achieved.
    void SaveCheckpointState();
    // The attempt's money off the balance, never below 0 (the session amount knows what it
    // credited).
    void LoseMoneyFromLevel();

    static void Reflect(TypeBuilder<RevivalManager>& t) {
        t.Base<Component>().Construct(&RevivalManager::Construct);
    }

private:
    Ref<GlobalCheckpointManager> _globalCheckpointManager;
    Ref<LevelCheckpointManager> _levelCheckpointManager;
    Ref<ISessionCurrencyStorage> _sessionCurrencyStorage;
    Ref<ConstructionCollectionModel> _constructionCollectionModel;
    int _levelIndex = 0;
};

} // namespace rl
