// Feeds arbitrary text to the designer data loader as one content file, in a folder that also holds
// a copy of the game's content (so that the file can nest and name real templates and assets, or
// itself): first ParseContentFile alone, then a validation of the whole folder, which checks the
// files together and builds every asset, template and scene prototype when they pass. A refusal is
// a list of ContentErrors; an exception of any kind escaping, a crash, an error that would print
// as more than one line, or more errors for one file than the cap are findings.

#include "engine/assets/content.h"
#include "engine/assets/parsed_content.h"
#include "engine/core/log.h"
#include "engine/register_engine_types.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "game/register_game_types.h"

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

const char* const kInput = "fuzz/input.json";

std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
}

void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
}

// What every list of errors must be, whatever the input.
void RequireReportable(const std::vector<rl::ContentError>& errors) {
    std::unordered_map<std::string, std::size_t> perFile;
    for (const rl::ContentError& error : errors) {
        if (error.ToString().find_first_of("\n\r\x1b") != std::string::npos) std::abort();
        if (++perFile[error.file] > rl::kMaxErrorsPerFile + 1) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    rl::RegisterEngineTypes();
    rl::RegisterGameTypes();
    rl::log::Logger().set_level(spdlog::level::off);
    std::string pattern = (std::filesystem::temp_directory_path() / "ridgeline-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    Folder() = pattern;
    std::atexit(RemoveFolder);
    std::filesystem::copy(RIDGELINE_CONTENT_DIR, Folder(), std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(Folder() / "fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ofstream(Folder() / kInput, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    const rl::ParsedContent parsed = rl::ParseContentFile(Folder(), kInput);
    RequireReportable(parsed.errors.List());
    if (!parsed.Succeeded()) return 0;

    rl::MemoryKeyValueStore store;
    rl::WorldServices services;
    services.keyValues = &store;
    services.contentRoot = Folder();
    rl::World world(services);
    const rl::ContentErrors errors = world.GetContent().ValidateAll();
    RequireReportable(errors.List());
    // The game's own files are fine; only the input can be wrong, and then nothing is built.
    if (errors.Empty() != (world.GetContent().FindLoaded("templates/levels/level_01.json") != nullptr))
        std::abort();
    return 0;
}
