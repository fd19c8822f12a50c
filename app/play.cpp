#include "app/play.h"

#include "app/pause_flow.h"
#include "engine/core/clock.h"
#include "engine/core/escape_for_display.h"
#include "engine/core/log.h"
#include "engine/headless_systems.h"
#include "engine/input/input_recording.h"
#include "engine/input/input_replay.h"
#include "engine/input/input_system.h"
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

// What the recordings of a run are called, so that a replay can tell one made by another game.
constexpr const char* kContentIdentity = "ridgeline " RIDGELINE_VERSION;

// --replay's recording, or null when it cannot be played (logged).
std::unique_ptr<ReplayInput> OpenReplay(const std::filesystem::path& file) {
    try {
        Recording recording = ReadRecording(file);
        if (recording.contentIdentity != kContentIdentity)
            log::Warning(nullptr,
                         "{} was recorded by {}, and this is {}: the replay may not follow the recorded run.",
                         file.string(), Quoted(recording.contentIdentity), kContentIdentity);
        log::Info(nullptr, "Replaying the {} frames of {}", recording.frames.size(), file.string());
        return std::make_unique<ReplayInput>(std::move(recording));
    } catch (const RecordingError& e) {
        log::Error(nullptr, "The replay cannot start: {}", e.what());
        return nullptr;
    }
}

// --record's recorder, registered after every other system; null when the file cannot be made
// (logged).
InputRecorder* StartRecording(World& world, const std::filesystem::path& file) {
    try {
        auto writer = std::make_unique<RecordingWriter>(file, kContentIdentity);
        log::Info(nullptr, "Recording the run into {}", file.string());
        return &world.AddSystem(std::make_unique<InputRecorder>(std::move(writer)));
    } catch (const RecordingError& e) {
        log::Error(nullptr, "The recording cannot start: {}", e.what());
        return nullptr;
    }
}

// Starts the game and runs frames (`runFrame(frame)` each, false when it had none left to run)
// until `frames` have run (all of them when negative), the world quits or `runFrame` has no more;
// 0 when the game scene was reached (or a replay ran to its end) and the run ended cleanly.
int RunGame(World& world, const PlayOptions& options, int frames,
            const std::function<bool(int frame)>& runFrame) {
    // Without a window the errors have nowhere to stay on screen: the log is where the player reads them.
    if (const std::vector<ContentError> errors = StartGame(world); !errors.empty()) {
        for (const ContentError& error : errors)
            log::Error(nullptr, "The game cannot start: {}", error.ToString());
        return 1;
    }
    bool reachedGame = false;
    bool replayOver = false;
    for (int frame = 0; (frames < 0 || frame < frames) && !world.HasQuit(); ++frame) {
        if (options.beforeFrame) options.beforeFrame(world, frame);
        if (!runFrame(frame)) {
            replayOver = true;
            log::Info(nullptr, "The replay of {} is over after {} frames: the run ends.",
                      options.replay.string(), frame);
            break;
        }
        if (!reachedGame && world.ActiveScene() && world.ActiveScene()->Name() == kGameScene) {
            reachedGame = true;
            log::Info(nullptr, "The game scene is running (frame {}, {:.3f} s after launch)",
                      world.Time().frameCount, SecondsSince(options.launched));
        }
    }
    if (options.afterFrames) options.afterFrames(world);
    log::Info(nullptr, "Ran {} frames ({:.2f} s of game time, {:.2f} s of real time)",
              world.Time().frameCount, world.Time().time, world.Time().unscaledTime);
    // Whatever ended the run with a failure has said why.
    if (world.ExitCode() != 0) return world.ExitCode();
    world.Quit();
    if (replayOver) return 0;
    if (!reachedGame) log::Error(nullptr, "The game scene was not reached in {} frames.", frames);
    return reachedGame ? 0 : 1;
}

// The run's code, 1 when its recording failed on the way.
int WithRecording(int code, const InputRecorder* recorder) {
    return recorder && recorder->Failed() ? 1 : code;
}

} // namespace

int PlayHeadless(const PlayOptions& options) {
    RunServices services(options);
    std::unique_ptr<ReplayInput> opened;
    if (!options.replay.empty() && !(opened = OpenReplay(options.replay))) return 1;
    World world({&services.store, nullptr, options.contentDir});
    RegisterHeadlessSystems(world, options.botInput && !opened ? std::make_unique<InputSystem>() : nullptr);
    ReplayInput* replay = opened ? &world.AddSystem(std::move(opened)) : nullptr;
    InputRecorder* recorder = nullptr;
    if (!options.record.empty() && !(recorder = StartRecording(world, options.record))) return 1;
    log::Info(nullptr, "Ridgeline starting headless; data folder {}, content {}", options.dataDir.string(),
              options.contentDir.string());
    HeadlessRunner runner(world, 1.0 / 60.0, !options.botInput);
    const int code = RunGame(world, options, options.frames, [&](int) {
        if (replay) return replay->Step(world);
        runner.RunFrames(1);
        return true;
    });
    return WithRecording(code, recorder);
}

int PlayWindowed(const PlayOptions& options) {
    RunServices services(options);
    std::unique_ptr<ReplayInput> opened;
    if (!options.replay.empty() && !(opened = OpenReplay(options.replay))) return 1;
    ReplayInput* replay = opened.get();
    World world({&services.store, &services.clock, options.contentDir});
    WindowOptions window;
    window.gles = options.gles;
    std::string error;
    GlRenderer* renderer = RegisterWindowedSystems(world, window, error, std::move(opened));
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
    InputRecorder* recorder = nullptr;
    if (!options.record.empty() && !(recorder = StartRecording(world, options.record))) return 1;
    const bool capture = !options.screenshot.empty();
    const int code = RunGame(world, options, options.frames, [&](int frame) {
        if (capture && frame == options.frames - 1) renderer->RequestCapture();
        if (replay) {
            if (!replay->Step(world)) return false;
        } else {
            world.Tick();
        }
        if (frame == 0)
            log::Info(nullptr, "The first frame is shown ({:.3f} s after launch)",
                      SecondsSince(options.launched));
        return true;
    });
    if (!capture) return WithRecording(code, recorder);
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
    return WithRecording(code, recorder);
}

} // namespace rl
