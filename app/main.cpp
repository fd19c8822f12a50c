// ridgeline: the game, and the small tools that inspect and repair its files.
//
//     ridgeline [--data-dir DIR] [--content DIR] [--headless | --gles] [--frames N] [--screenshot FILE]
//               [--record FILE | --replay FILE] [--autoplay [--levels all|N|N-M]]
//     ridgeline --validate DIR
//     ridgeline --version
//     ridgeline [--data-dir DIR] kv list | get KEY | set KEY VALUE [--int|--float|--string] | delete KEY
//     ridgeline [--data-dir DIR] model dump|write --type TYPE --encoding ENCODING FILE
//
// Every command exits 0 when it did its work, 1 when it failed, 2 for a mistake in its usage.

#include "app/autoplay.h"
#include "app/content_folder.h"
#include "app/kv_command.h"
#include "app/model_command.h"
#include "app/play.h"
#include "engine/assets/validate_content_command.h"
#include "engine/core/log.h"
#include "engine/register_engine_types.h"
#include "engine/storage/data_folder.h"
#include "game/register_game_types.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>

namespace {

// Exit codes of every command.
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// An empty folder or file name is an unset variable in a script, never "here": refused, it cannot
// send the game to the current folder or past a check it was meant for.
const CLI::Validator kNotEmpty(
    [](const std::string& value) { return value.empty() ? std::string("must not be empty") : std::string(); },
    "NOT EMPTY", "NotEmpty");

int Run(int argc, char** argv) {
    CLI::App app{"Ridgeline: level after level of obstacle tracks."};
    app.require_subcommand(0, 1);
    app.set_version_flag("--version", "ridgeline " RIDGELINE_VERSION);
    std::string dataDir = rl::DefaultDataFolder().string();
    std::string contentDir; // empty: the installed game's
    std::string validateDir;
    bool headless = false;
    bool gles = false;
    int frames = 600;
    std::string screenshot;
    std::string record, replay;
    bool autoplay = false;
    std::string levels = "all";
    CLI::Option* dataDirOption = app.add_option("--data-dir", dataDir, "Folder of saves and settings")
                                     ->check(kNotEmpty)
                                     ->capture_default_str();
    app.add_option("--content", contentDir, "Folder of designer data (default: the installed game's)")
        ->check(kNotEmpty);
    CLI::Option* validate =
        app.add_option("--validate", validateDir,
                       "Check every designer data file under DIR, report all errors, exit")
            ->check(kNotEmpty);
    CLI::Option* headlessFlag = app.add_flag("--headless", headless, "Run without a window");
    CLI::Option* framesOption =
        app.add_option("--frames", frames,
                       "Frames to run, then exit (headless: 600 when not given; in the "
                       "window: until it is closed)")
            ->check(CLI::Range(0, std::numeric_limits<int>::max()));
    app.add_flag("--gles", gles, "Draw with OpenGL ES 3.0 instead of OpenGL 3.3")->excludes(headlessFlag);
    app.add_option("--screenshot", screenshot, "Save the last of the --frames as a PNG file")
        ->check(kNotEmpty)
        ->needs(framesOption)
        ->excludes(headlessFlag);
    CLI::Option* recordOption =
        app.add_option("--record", record, "Write every frame's delta and input into FILE as the run goes")
            ->check(kNotEmpty);
    app.add_option("--replay", replay,
                   "Play the frames recorded in FILE instead of the clock and the devices, until they end")
        ->check(kNotEmpty)
        ->excludes(recordOption);
    CLI::Option* autoplayFlag = app.add_flag(
        "--autoplay", autoplay,
        "The game plays itself, level after level, and prints how each went (a fresh temporary data "
        "folder unless --data-dir is given); exit 1 unless every level was won");
    app.add_option("--levels", levels, "With --autoplay: all, a level number N or a range N-M (from 1)")
        ->needs(autoplayFlag)
        ->capture_default_str();

    rl::KvCommand kv;
    CLI::App* kvApp = app.add_subcommand("kv", "Inspect and repair the key-value store");
    kvApp->require_subcommand(1);
    kvApp->add_subcommand("list", "Every key with its type and value")->callback([&] {
        kv.verb = rl::KvCommand::Verb::List;
    });
    CLI::App* get = kvApp->add_subcommand("get", "Print one value");
    get->add_option("key", kv.key)->required();
    get->callback([&] { kv.verb = rl::KvCommand::Verb::Get; });
    CLI::App* set = kvApp->add_subcommand("set", "Store one value, durably");
    set->add_option("key", kv.key)->required();
    set->add_option("value", kv.value)->required();
    bool asInt = false, asFloat = false, asString = false;
    auto* intFlag = set->add_flag("--int", asInt, "Store as an integer");
    auto* floatFlag = set->add_flag("--float", asFloat, "Store as a float");
    auto* stringFlag = set->add_flag("--string", asString, "Store as a string");
    intFlag->excludes(floatFlag)->excludes(stringFlag);
    floatFlag->excludes(stringFlag);
    set->callback([&] {
        kv.verb = rl::KvCommand::Verb::Set;
        kv.type = asInt      ? rl::KvCommand::ValueType::Int
                  : asFloat  ? rl::KvCommand::ValueType::Float
                  : asString ? rl::KvCommand::ValueType::String
                             : rl::KvCommand::ValueType::Auto;
    });
    CLI::App* del = kvApp->add_subcommand("delete", "Remove one key");
    del->add_option("key", kv.key)->required();
    del->callback([&] { kv.verb = rl::KvCommand::Verb::Delete; });

    rl::ModelCommand model;
    CLI::App* modelApp = app.add_subcommand("model", "Show a model file as JSON, or write one from JSON");
    modelApp->require_subcommand(1);
    const auto addModelVerb = [&](const char* name, const char* help, rl::ModelCommand::Verb verb) {
        CLI::App* verbApp = modelApp->add_subcommand(name, help);
        verbApp->add_option("--type", model.type, "CarsData or ConstructionPlacementModel")->required();
        verbApp->add_option("--encoding", model.encoding, "binary, xml, base64 or rijndael")->required();
        verbApp->add_option("file", model.file, "The model file")->required()->check(kNotEmpty);
        verbApp->callback([&model, verb] { model.verb = verb; });
    };
    addModelVerb("dump", "Print the model in FILE as JSON", rl::ModelCommand::Verb::Dump);
    addModelVerb("write", "Write FILE, durably, from JSON on standard input", rl::ModelCommand::Verb::Write);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Prints the help (exit 0) or the mistake; every mistake in the usage exits 2.
        return app.exit(e) == 0 ? 0 : kUsage;
    }

    // Before any command: the model command finds each model's codec through its registered type.
    rl::RegisterEngineTypes();
    rl::RegisterGameTypes();
    if (kvApp->parsed()) return rl::RunKvCommand(kv, dataDir, std::cout, std::cerr);
    if (modelApp->parsed()) return rl::RunModelCommand(model, dataDir, std::cin, std::cout, std::cerr);
    if (validate->count() != 0) return rl::ValidateContentCommand(validateDir, std::cout, std::cerr);
    if (contentDir.empty()) {
        const std::optional<std::filesystem::path> installed = rl::DefaultContentFolder();
        if (!installed) return kFailed; // it said where it looked
        contentDir = installed->string();
    }
    std::optional<rl::LevelRange> range;
    if (autoplay) {
        std::string error;
        if (!(range = rl::ParseLevelRange(levels, error))) {
            std::cerr << "--levels: " << error << "\n";
            return kUsage;
        }
    }
    const bool freshData = autoplay && dataDirOption->count() == 0;
    const std::optional<rl::TempDataFolder> fresh =
        freshData ? rl::TempDataFolder::Make() : std::optional<rl::TempDataFolder>();
    if (freshData && !fresh) return kFailed; // it said why
    if (fresh) dataDir = fresh->Path().string();
    rl::PlayOptions play{dataDir, contentDir, frames, gles, screenshot};
    play.record = record;
    play.replay = replay;
    // A replay runs until its frames end unless told otherwise; so do the window and the bot.
    if (framesOption->count() == 0 && (!headless || !replay.empty() || autoplay)) play.frames = -1;
    if (autoplay) return rl::PlayAutoplay(play, headless, *range, std::cout);
    return headless ? rl::PlayHeadless(play) : rl::PlayWindowed(play);
}

} // namespace

int main(int argc, char** argv) {
    // The commands answer every error they expect; this is for the rest (a disk that fails under
    // the store, say): one line and a failure status, never an abort.
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        rl::log::Error(nullptr, "Ridgeline stopped on an unexpected error: {}", e.what());
    } catch (...) {
        rl::log::Error(nullptr, "Ridgeline stopped on an unexpected error that is not a std::exception.");
    }
    return kFailed;
}
