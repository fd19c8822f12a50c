/*
 * Builds the "game" scene in code. Registration creates the level sequence once, as an asset of
 * the world, and hands the world a callback that lays out the scene's objects. Those objects form
 * two groups: a context that offers the level progress and the sequence, and a level object that
 * consumes them. LevelAnnouncer gets both through Construct and uses them in Start, so injection
 * has to come before Start.
 */
#include "app/game_bootstrap.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/frame/children_dependency_container.h"
#include "game/frame/list_dependency_container.h"
#include "game/frame/resolver.h"
#include "game/frame/root_dependency_container.h"
#include "game/levels/level_sequence.h"
#include "game/levels/level_utils.h"
#include "game/levels/prefs_level_progress.h"

namespace rl {
namespace {

// Says which level the game scene is playing.
class LevelAnnouncer final : public Component {
public:
    void Construct(Ref<ILevelProgress> progress, Ref<LevelSequence> sequence) {
        _progress = progress;
        _sequence = sequence;
    }

    static void Reflect(TypeBuilder<LevelAnnouncer>& t) {
        t.Base<Component>().Construct(&LevelAnnouncer::Construct);
    }

protected:
    // Both references are used unchecked, so Construct must have run by now.
    void Start() override {
        int index = _progress->NextLevelIndex();
        log::Info(this, "Playing level {} (template {})", LevelUtils::LevelNumber(index),
                  LevelUtils::GetLevelTemplate(_sequence.Get(), index).path);
    }

private:
    Ref<ILevelProgress> _progress;
    Ref<LevelSequence> _sequence;
};

// Appends in playing order: i = 1 to 5 gives "levels/level_1" to "levels/level_5", so list index 0
// holds level_1.
LevelSequence& MakeLevelSequence(World& world) {
    auto& sequence = world.CreateAsset<LevelSequence>("levels/level_sequence");
    for (int i = 1; i <= 5; ++i) sequence.LevelTemplates().push_back({"levels/level_" + std::to_string(i)});
    return sequence;
}

} // namespace

void RegisterGameScenes(World& world) {
    // The flag is per process, not per world: a second call skips the type definition but still
    // creates a sequence and registers the scene.
    static bool typesDefined = false;
    if (!typesDefined) {
        DefineType<LevelAnnouncer>("LevelAnnouncer");
        typesDefined = true;
    }
    LevelSequence& sequence = MakeLevelSequence(world);
    // Captures the asset itself, not a local that dies on return, so the sequence must live as
    // long as the callback can run.
    world.RegisterScene("game", [&sequence](Scene& scene) {
        GameObject& context = scene.CreateGameObject("Game Context");
        context.AddComponent<RootDependencyContainer>();
        context.AddComponent<ChildrenDependencyContainer>();
        context.AddComponent<ListDependencyContainer>().Add(&sequence);
        scene.CreateGameObject("Level Progress", &context).AddComponent<PrefsLevelProgress>();

        GameObject& level = scene.CreateGameObject("Level");
        level.AddComponent<Resolver>();
        level.AddComponent<LevelAnnouncer>();
    });
}

} // namespace rl
