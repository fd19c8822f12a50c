#include "engine/storage/data_folder.h"

#include <cstdlib>

namespace rl {

std::filesystem::path DefaultDataFolder() {
    // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored like an unset one.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "ridgeline";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "ridgeline";
    return "ridgeline-data";
}

} // namespace rl
