#pragma once
// Where the game keeps its files (the key-value store among them) when no folder is given.

#include <filesystem>

namespace rl {

// $XDG_DATA_HOME/ridgeline, else $HOME/.local/share/ridgeline, else ./ridgeline-data.
std::filesystem::path DefaultDataFolder();

} // namespace rl
