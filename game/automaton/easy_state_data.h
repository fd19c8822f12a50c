#pragma once
// Names the game flow's states for the rest of the game: waiting for the player to start the race,
// racing, the victory, and the construction phase after it.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/automaton/easy_state.h"

namespace rl {

class EasyStateData final : public Component {
public:
    EasyState* GameStartState() const { return _gameStartState.Get(); }
    EasyState* GameplayState() const { return _gameplayState.Get(); }
    EasyState* VictoryState() const { return _victoryState.Get(); }
    EasyState* ConstructionState() const { return _constructionState.Get(); }

    static void Reflect(TypeBuilder<EasyStateData>& t) {
        t.Base<Component>()
            .Field("_gameStartState", &EasyStateData::_gameStartState)
            .Field("_gameplayState", &EasyStateData::_gameplayState)
            .Field("_victoryState", &EasyStateData::_victoryState)
            .Field("_constructionState", &EasyStateData::_constructionState);
    }

private:
    Ref<EasyState> _gameStartState;
    Ref<EasyState> _gameplayState;
    Ref<EasyState> _victoryState;
    Ref<EasyState> _constructionState;
};

} // namespace rl
