/*
 * Carries an attempt's money and construction pieces over to the next load of the same level.
 * SaveCheckpointState packs them into a dump held by the global checkpoint manager, and
 * TryReviveFromCheckpoint pays them out again. The level index is the key for both, so it must be
 * set before either is called.
 */
#include "game/levels/revival_manager.h"

#include "game/construction/construction_collection_model.h"
#include "game/economy/i_session_currency_storage.h"
#include "game/levels/global_checkpoint_manager.h"
#include "game/levels/level_checkpoint_manager.h"

namespace rl {

void RevivalManager::Construct(Ref<GlobalCheckpointManager> globalCheckpointManager,
                               Ref<LevelCheckpointManager> levelCheckpointManager,
                               Ref<ISessionCurrencyStorage> sessionCurrencyStorage,
                               Ref<ConstructionCollectionModel> constructionCollectionModel) {
    _globalCheckpointManager = globalCheckpointManager;
    _levelCheckpointManager = levelCheckpointManager;
    _sessionCurrencyStorage = sessionCurrencyStorage;
    _constructionCollectionModel = constructionCollectionModel;
}

bool RevivalManager::TryReviveFromCheckpoint(CheckpointDump& dump) {
    // Without a dump nothing is credited or restored, and the caller starts the level afresh.
    if (!_globalCheckpointManager->TryGetCheckpointDump(_levelIndex, dump)) return false;
    _sessionCurrencyStorage->Add(dump.Currency);
    _constructionCollectionModel->RestoreCollectedPieces(dump.ConstructionPiecesIndices);
    return true;
}

void RevivalManager::OnActivatedLevel() {
    _globalCheckpointManager->OnActivatedLevel(_levelIndex);
}

void RevivalManager::SaveCheckpointState() {
    int checkpointIndex = -1;
    // Leaving here also skips taking the money back.
    if (!_levelCheckpointManager->TryGetMaxAchievedCheckpointIndex(checkpointIndex)) return;
    _globalCheckpointManager->NextTimeStartFromCheckpoint(
        {_levelIndex, checkpointIndex, _sessionCurrencyStorage->Value(),
         _constructionCollectionModel->GetCollectedPiecesCopy()});
    // Must follow the dump, which reads the session amount. With 30 earned, the dump records 30,
    // the 30 leave the balance, and the revival adds 30 again, so the money is not counted twice.
    LoseMoneyFromLevel();
}

void RevivalManager::LoseMoneyFromLevel() {
    _sessionCurrencyStorage->TakeBackFromBalance();
}

} // namespace rl
