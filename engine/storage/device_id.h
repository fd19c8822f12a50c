#pragma once
// The device's unique identifier on the desktop: a random id made once per installation and kept
// in the data folder, readable by its owner only, since it keys the encrypted saves. It is a
// secret: never log it.

#include <filesystem>
#include <string>

namespace rl {

// 40 lowercase hex digits. Made (and stored durably) on first use; an existing file that does not
// hold such an id throws std::runtime_error instead of being replaced, since a new id would make
// every encrypted save unreadable.
std::string DeviceUniqueIdentifier(const std::filesystem::path& dataFolder);

std::filesystem::path DeviceIdPath(const std::filesystem::path& dataFolder);

} // namespace rl
