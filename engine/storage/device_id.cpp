/*
 * Reads the id from its file or, when there is none, makes one from OpenSSL's random generator and
 * creates the file with it. Stored text is checked before it is returned, so a cut-off or edited
 * file throws instead of passing as an id.
 */
#include "engine/storage/device_id.h"

#include "engine/storage/durable_file.h"

#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace rl {

namespace {

constexpr std::size_t kIdBytes = 20;

// The match is exact: uppercase digits or a trailing line break make the id malformed.
bool IsWellFormed(const std::string& id) {
    return id.size() == 2 * kIdBytes && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string MakeId() {
    std::array<unsigned char, kIdBytes> random{};
    if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1)
        throw std::runtime_error("no random bytes for a device id");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (unsigned char byte : random) {
        // High half first: byte 0x3F appends '3', then 'f', so 20 bytes give 40 digits.
        id += kHex[byte >> 4];
        id += kHex[byte & 0xF];
    }
    return id;
}

} // namespace

std::filesystem::path DeviceIdPath(const std::filesystem::path& dataFolder) {
    return dataFolder / "device-id";
}

std::string DeviceUniqueIdentifier(const std::filesystem::path& dataFolder) {
    const std::filesystem::path path = DeviceIdPath(dataFolder);
    if (std::optional<std::string> stored = ReadWholeFile(path)) {
        if (!IsWellFormed(*stored)) throw std::runtime_error(path.string() + " does not hold a device id");
        return *stored;
    }
    // Creating the file opens this folder to lock it, so the folder has to exist first.
    std::filesystem::create_directories(dataFolder);
    std::string id = MakeId();
    // Another process may have made one since the read: its id may already key saves, so it stays.
    if (!CreateFileDurably(path, id, 0600)) return DeviceUniqueIdentifier(dataFolder);
    return id;
}

} // namespace rl
