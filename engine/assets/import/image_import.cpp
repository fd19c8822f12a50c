#include "engine/assets/import/image_import.h"

#include "engine/assets/import/file_bytes.h"
#include "engine/assets/import/import_error.h"

#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

namespace rl {
namespace {

bool StartsWith(std::span<const uint8_t> file, std::initializer_list<uint8_t> magic) {
    return file.size() >= magic.size() && std::equal(magic.begin(), magic.end(), file.begin());
}

// stb_image sizes its buffer for compressed data by the chunk lengths a PNG states, before it
// reads them: a chunk longer than the rest of the file is refused here, so a few bytes cannot
// make it take gigabytes.
void CheckPngChunks(std::span<const uint8_t> file) {
    const FileBytes bytes(file);
    for (uint64_t at = 8; at < bytes.Size();) {
        const uint64_t length = bytes.U32BE(at, "a PNG chunk header");
        bytes.Span(at + 8, length + 4, "a PNG chunk and its checksum");
        at += 12 + length;
    }
}

// stb_image builds a Huffman table from however many codes a JPEG's table states, writing past
// its arrays when they add up to more than 256: every table is checked here, through the whole
// file (progressive images define tables between their scans).
void CheckJpegTables(std::span<const uint8_t> file) {
    const FileBytes bytes(file);
    for (uint64_t at = 2; at + 1 < bytes.Size();) {
        if (bytes.U8(at, "a JPEG marker") != 0xFF) { // compressed data, up to the next marker
            ++at;
            continue;
        }
        const unsigned marker = bytes.U8(at + 1, "a JPEG marker");
        // Fill bytes, escaped data bytes, and the markers that have no length.
        if (marker == 0xFF || marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9)) {
            at += marker == 0xFF ? 1 : 2;
            continue;
        }
        const uint64_t length = bytes.U16BE(at + 2, "a JPEG segment length");
        if (length < 2)
            throw ImportError("expected a JPEG segment length of at least 2, found " +
                              std::to_string(length));
        const FileBytes segment(bytes.Span(at + 4, length - 2, "a JPEG segment"), "a JPEG segment");
        for (uint64_t table = 0; marker == 0xC4 && table < segment.Size();) {
            uint64_t codes = 0;
            for (uint64_t i = 0; i < 16; ++i)
                codes += segment.U8(table + 1 + i, "a JPEG Huffman table");
            if (codes > 256)
                throw ImportError("expected a JPEG Huffman table of at most 256 codes, found " +
                                  std::to_string(codes));
            segment.Span(table + 17, codes, "a JPEG Huffman table");
            table += 17 + codes;
        }
        at += 2 + length;
    }
}

std::string FailureReason() {
    const char* reason = stbi_failure_reason();
    return reason ? reason : "no reason given";
}

} // namespace

std::array<uint8_t, 4> ImageData::PixelAt(int x, int y) const {
    const std::size_t at = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

ImageData DecodeImage(std::span<const uint8_t> file) {
    // stb_image reads a dozen formats; only these two reach it, which keeps the rest of its code
    // (and its bugs) away from designer files.
    const bool png = StartsWith(file, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    const bool jpeg = StartsWith(file, {0xFF, 0xD8, 0xFF});
    if (!png && !jpeg) throw ImportError("expected a PNG or JPEG image, found neither's signature");
    if (file.size() > std::size_t(INT_MAX)) throw ImportError("expected an image file under 2 GiB");
    if (png) CheckPngChunks(file);
    if (jpeg) CheckJpegTables(file);
    const auto* bytes = reinterpret_cast<const stbi_uc*>(file.data());
    const int length = static_cast<int>(file.size());
    const char* format = png ? "PNG" : "JPEG";

    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, length, &width, &height, &channels))
        throw ImportError(std::string("unreadable ") + format + " header: " + FailureReason());
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
        int64_t(width) * height > kMaxImagePixels)
        throw ImportError("expected an image of at most " + std::to_string(kMaxImageSide) +
                          " pixels a side and " + std::to_string(kMaxImagePixels) + " pixels in all, found " +
                          std::to_string(width) + "x" + std::to_string(height));

    int decodedWidth = 0, decodedHeight = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(bytes, length, &decodedWidth, &decodedHeight, &channels, 4), stbi_image_free);
    if (!pixels) throw ImportError(std::string("undecodable ") + format + " image: " + FailureReason());
    // The header read above is the one the decoder uses; a difference would be a decoder fault.
    if (decodedWidth != width || decodedHeight != height)
        throw ImportError(std::string("undecodable ") + format + " image: its size changed while decoding");
    ImageData image;
    image.width = width;
    image.height = height;
    image.rgba.assign(pixels.get(), pixels.get() + std::size_t(width) * std::size_t(height) * 4);
    return image;
}

} // namespace rl
