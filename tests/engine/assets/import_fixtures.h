#pragma once
// The imported-file fixtures (made by scripts/make-import-fixtures.py, where every value the tests
// check comes from) and small helpers to read and alter them.

#include "tests/engine/assets/content_test_types.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rl::test {

inline std::filesystem::path ImportedFixtures() {
    return FixturesFolder() / "imported";
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("no fixture " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<uint8_t> ReadFixture(const std::string& path) {
    return ReadBytes(ImportedFixtures() / path);
}

inline std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// The first `size` bytes.
inline std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

inline void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void PutU16LE(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value) {
    bytes.at(at) = uint8_t(value);
    bytes.at(at + 1) = uint8_t(value >> 8);
}

inline void PutU32LE(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value) {
    PutU16LE(bytes, at, value & 0xFFFF);
    PutU16LE(bytes, at + 2, value >> 16);
}

inline void PutU16BE(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value) {
    bytes.at(at) = uint8_t(value >> 8);
    bytes.at(at + 1) = uint8_t(value);
}

inline void PutU32BE(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value) {
    PutU16BE(bytes, at, value >> 16);
    PutU16BE(bytes, at + 2, value & 0xFFFF);
}

inline uint32_t U32BE(const std::vector<uint8_t>& bytes, std::size_t at) {
    return uint32_t(bytes.at(at)) << 24 | uint32_t(bytes.at(at + 1)) << 16 | uint32_t(bytes.at(at + 2)) << 8 |
           bytes.at(at + 3);
}

// The texture with the start of its compressed pixels (the IDAT chunk's) zeroed: every chunk is
// whole, the pixels do not inflate.
inline std::vector<uint8_t> BadPixelsPng() {
    std::vector<uint8_t> png = ReadFixture("textures/checker.png");
    std::fill_n(png.begin() + 41, 4, 0);
    return png;
}

// Where a TrueType table starts in the file.
inline std::size_t FontTable(const std::vector<uint8_t>& font, const char* tag) {
    const std::size_t count = std::size_t(font.at(4)) << 8 | font.at(5);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t record = 12 + 16 * i;
        if (std::string(font.begin() + std::ptrdiff_t(record), font.begin() + std::ptrdiff_t(record) + 4) ==
            tag)
            return U32BE(font, record + 8);
    }
    throw std::runtime_error(std::string("no table ") + tag);
}

} // namespace rl::test
