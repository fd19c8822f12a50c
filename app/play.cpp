#include "app/play.h"

#include "app/pause_flow.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/headless_systems.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/screenshot.h"
#include "engine/scene/headless_runner.h"
#include "engine/scene/world.h"
#include "engine/storage/sqlite_key_value_store.h"
#include "engine/windowed_systems.h"
#include "game/frame/startup/game_scenes.h"
#include "game/persistence/file_model_serializer.h"
#include "platform/input.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace rl {
namespace {

constexpr const char* kRenderScaleKey = "render.scale";

// What a run needs before its world: the log file first, so that it has the whole run; the store.
struct RunServices {
    explicit RunServices(const PlayOptions& options)
        : logFile(options.dataDir)
        , store(SqliteKeyValueStore::DefaultPath(options.dataDir)) {
        FileModelSerializer::SetDataFolder(options.dataDir);
    }

    // Gone only after the world (and its loader thread).
    const log::FileLog logFile;
    SqliteKeyValueStore store;
    SteadyClock clock;
};

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Starts the game and runs frames (`runFrame(frame)` each) until `frames` have run (all of them
// when negative) or the world quits; 0 when the game scene was reached and the run ended cleanly.
int RunGame(World& world, int frames, Clock::time_point launched,
            const std::function<void(int frame)>& runFrame) {
    // Without a window the errors have nowhere to stay on screen: the log is where the player reads them.
    if (const std::vector<ContentError> errors = StartGame(world); !errors.empty()) {
        for (const ContentError& error : errors)
            log::Error(nullptr, "The game cannot start: {}", error.ToString());
        return 1;
    }
    bool reachedGame = false;
    for (int frame = 0; (frames < 0 || frame < frames) && !world.HasQuit(); ++frame) {
        runFrame(frame);
        if (!reachedGame && world.ActiveScene() && world.ActiveScene()->Name() == kGameScene) {
            reachedGame = true;
            log::Info(nullptr, "The game scene is running (frame {}, {:.3f} s after launch)",
                      world.Time().frameCount, SecondsSince(launched));
        }
    }
    log::Info(nullptr, "Ran {} frames ({:.2f} s of game time, {:.2f} s of real time)",
              world.Time().frameCount, world.Time().time, world.Time().unscaledTime);
    // Whatever ended the run with a failure has said why.
    if (world.ExitCode() != 0) return world.ExitCode();
    world.Quit();
    if (!reachedGame) log::Error(nullptr, "The game scene was not reached in {} frames.", frames);
    return reachedGame ? 0 : 1;
}

} // namespace

int PlayHeadless(const PlayOptions& options) {
    RunServices services(options);
    World world({&services.store, nullptr, options.contentDir});
    RegisterHeadlessSystems(world);
    log::Info(nullptr, "Ridgeline starting headless; data folder {}, content {}", options.dataDir.string(),
              options.contentDir.string());
    HeadlessRunner runner(world, 1.0 / 60.0, true);
    return RunGame(world, options.frames, options.launched, [&](int) { runner.RunFrames(1); });
}

int PlayWindowed(const PlayOptions& options) {
    RunServices services(options);
    World world({&services.store, &services.clock, options.contentDir});
    WindowOptions window;
    window.gles = options.gles;
    std::string error;
    GlRenderer* renderer = RegisterWindowedSystems(world, window, error);
    if (!renderer) {
        log::Error(nullptr, "The game's window cannot open: {}. Run with --headless to play without one.",
                   error);
        return 1;
    }
    // After the window, whose focus pauses, and the input, which gives the Pause button.
    world.AddSystem(std::make_unique<PauseFlow>(*world.FindSystem<IInput>()));
    log::Info(nullptr, "Ridgeline starting in a window, drawn with {}; data folder {}, content {}",
              renderer->Description(), options.dataDir.string(), options.contentDir.string());
    if (services.store.HasKey(kRenderScaleKey)) {
        renderer->SetRenderScale(services.store.GetFloat(kRenderScaleKey, 1.0f));
        log::Info(nullptr, "Drawing the 3D pass at {:.0f}% of the window's resolution ({})",
                  renderer->RenderScale() * 100.0f, kRenderScaleKey);
    }
    const bool capture = !options.screenshot.empty();
    const int code = RunGame(world, options.frames, options.launched, [&](int frame) {
        if (capture && frame == options.frames - 1) renderer->RequestCapture();
        world.Tick();
        if (frame == 0)
            log::Info(nullptr, "The first frame is shown ({:.3f} s after launch)",
                      SecondsSince(options.launched));
    });
    if (!capture) return code;
    if (!renderer->CapturedFrame()) {
        log::Error(nullptr, "No screenshot: the run ended after {} of the {} frames.",
                   world.Time().frameCount, options.frames);
        return 1;
    }
    if (!SavePng(*renderer->CapturedFrame(), options.screenshot, error)) {
        log::Error(nullptr, "No screenshot: {}", error);
        return 1;
    }
    log::Info(nullptr, "Saved frame {} to {}", options.frames, options.screenshot.string());
    return code;
}

} // namespace rl
