#pragma once
// Shows the number of the level being played (its index + 1) through the LocalizedText beside it,
// as the text's argument 0: "Level {0}" on the HUD, "Level {0} complete" on the victory banner.
// The number is the loaded level's, not the stored index, which the level's pass has already moved
// on by the time the victory banner shows. Until the loader has built the level the Text is hidden,
// so that neither a wrong number nor a format without its argument is ever drawn.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/levels/level_loader.h"

#include <vector>

namespace rl {

class LevelNumberText final : public Component {
public:
    void Construct(Ref<LevelLoader> levelLoader) { _levelLoader = levelLoader; }

    void CheckLoaded(std::vector<ContentProblem>& problems);
    static void Reflect(TypeBuilder<LevelNumberText>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Show();

    Ref<LevelLoader> _levelLoader;
    Ref<LevelLoader> _subscribedTo;
};

} // namespace rl
