/*
 * Finds or makes the settings asset and keeps it in one shared reference, so the world is searched
 * only while that reference is empty or its asset is gone.
 */
#include "game/frame/di_settings.h"

#include "engine/core/errors.h"
#include "engine/scene/world.h"

// GCC 12 reports a false maybe-uninitialized inside <regex> at -O2 with the sanitizers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop

namespace rl {
namespace {

Ref<DiSettings>& Current() {
    static Ref<DiSettings> current;
    return current;
}

} // namespace

DiSettings& DiSettings::Instance() {
    Ref<DiSettings>& current = Current();
    if (current) return *current;
    World* world = World::TryCurrent();
    if (!world) throw InvalidOperationError("DiSettings: there is no World to hold the settings.");
    if (Asset* found = world->FindAsset(TypeOf<DiSettings>()))
        current = RefTo(dynamic_cast<DiSettings&>(*found));
    else
        current = RefTo(world->CreateAsset<DiSettings>("DiSettings"));
    return *current;
}

bool DiSettings::TryGetInstance(DiSettings*& settings) {
    // The kept asset is tested first, so settings already found are still returned when there is
    // no current world; otherwise a world is required, which keeps Instance from throwing.
    settings = Current() || World::TryCurrent() ? &Instance() : nullptr;
    return settings != nullptr;
}

bool DiSettings::UseBakedDataNow() {
    DiSettings* settings = nullptr;
    return TryGetInstance(settings) && settings->UseBakedData();
}

bool DiSettings::ShouldBeBaked(std::string_view module) const {
    const char* blanks = " \t\r\n";
    std::string pattern = _bakedAssembliesRegex;
    // For a pattern of blanks only, the search gives npos and this erase empties the string; the
    // next one then starts at npos + 1, which wraps to 0, and removes nothing.
    pattern.erase(0, pattern.find_first_not_of(blanks));
    pattern.erase(pattern.find_last_not_of(blanks) + 1);
    // A search matches anywhere in the name, so a pattern needs ^ and $, as the default has, to
    // demand the whole name. A malformed pattern throws std::regex_error.
    return std::regex_search(std::string(module), std::regex(pattern));
}

} // namespace rl
