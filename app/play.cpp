#include "app/play.h"

#include "engine/core/log.h"
#include "engine/headless_systems.h"
#include "engine/scene/headless_runner.h"
#include "engine/scene/world.h"
#include "engine/storage/sqlite_key_value_store.h"
#include "game/frame/startup/game_scenes.h"
#include "game/persistence/file_model_serializer.h"

namespace rl {

int PlayHeadless(const PlayOptions& options) {
    // First, so that the file has the whole run; gone only after the world (and its loader thread).
    const log::FileLog logFile(options.dataDir);
    FileModelSerializer::SetDataFolder(options.dataDir);
    SqliteKeyValueStore store(SqliteKeyValueStore::DefaultPath(options.dataDir));
    World world({&store, nullptr, options.contentDir});
    RegisterHeadlessSystems(world);
    log::Info(nullptr, "Ridgeline starting headless; data folder {}, content {}", options.dataDir.string(),
              options.contentDir.string());
    // Without a window the errors have nowhere to stay on screen: the log is where the player reads them.
    if (const std::vector<ContentError> errors = StartGame(world); !errors.empty()) {
        for (const ContentError& error : errors)
            log::Error(nullptr, "The game cannot start: {}", error.ToString());
        return 1;
    }
    HeadlessRunner runner(world, 1.0 / 60.0, true);
    bool reachedGame = false;
    for (int frame = 0; frame < options.frames && !world.HasQuit(); ++frame) {
        runner.RunFrames(1);
        if (!reachedGame && world.ActiveScene() && world.ActiveScene()->Name() == kGameScene) {
            reachedGame = true;
            log::Info(nullptr, "The game scene is running (frame {}, {:.2f} s)", world.Time().frameCount,
                      world.Time().unscaledTime);
        }
    }
    log::Info(nullptr, "Ran {} frames ({:.2f} s of game time)", world.Time().frameCount, world.Time().time);
    // Whatever ended the run with a failure has said why.
    if (world.ExitCode() != 0) return world.ExitCode();
    world.Quit();
    if (!reachedGame) log::Error(nullptr, "The game scene was not reached in {} frames.", options.frames);
    return reachedGame ? 0 : 1;
}

} // namespace rl
