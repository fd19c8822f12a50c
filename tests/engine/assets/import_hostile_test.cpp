// Files made to break the importers: each is refused with an error that names the file (and, in a
// glTF file, the place in it) and says what was expected, by every importer of its extension and
// by --validate, and nothing is read outside the file or the content folder.

#include "engine/assets/import/font_import.h"
#include "engine/assets/import/import_error.h"
#include "engine/assets/import/import_reference.h"
#include "engine/assets/import/importers.h"
#include "engine/scene/asset.h"
#include "tests/engine/assets/import_fixtures.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

namespace rl::test {
namespace {

using ::testing::HasSubstr;

// The texture, declaring another size in its header.
std::vector<uint8_t> PngOfSize(uint32_t width, uint32_t height) {
    // A PNG's width follows the 8-byte signature and the first chunk's length and type, 4 bytes
    // each, so it is at byte 16 and the height at 20. The header's checksum is not recomputed: the
    // refusal expected is about the size.
    std::vector<uint8_t> png = ReadFixture("textures/checker.png");
    PutU32BE(png, 16, width);
    PutU32BE(png, 20, height);
    return png;
}

// [SECTION] glTF

// The ramp's glTF, changed. Written as models/bad.gltf next to the ramp's buffer.
std::vector<uint8_t> Gltf(const std::function<void(nlohmann::json&)>& change) {
    // `change` edits the parsed document in place. Subscripting a key that is absent adds it, so a
    // case can set an optional field as well as alter one.
    nlohmann::json document = nlohmann::json::parse(ReadFixture("models/ramp.gltf"));
    change(document);
    return Bytes(document.dump());
}

// The ramp's .glb, its JSON changed, the binary chunk kept.
std::vector<uint8_t> Glb(const std::function<void(nlohmann::json&)>& change) {
    const std::vector<uint8_t> glb = ReadFixture("models/ramp.glb");
    // A .glb starts with 12 bytes of signature, version and total length, then the JSON chunk's
    // length at 12, its type at 16 and its text at 20. The top byte is widened before the shift so
    // that it cannot overflow a signed int.
    const uint32_t jsonLength = glb[12] | glb[13] << 8 | glb[14] << 16 | uint32_t(glb[15]) << 24;
    nlohmann::json document = nlohmann::json::parse(glb.begin() + 20, glb.begin() + 20 + jsonLength);
    change(document);
    std::string json = document.dump();
    // Chunks are aligned to 4 bytes and JSON is padded with spaces, which a parser ignores: 1001
    // bytes become 1004.
    json.resize((json.size() + 3) / 4 * 4, ' ');
    // Sized once: GCC 12 at -O3 warns falsely (-Warray-bounds) when a 20-byte vector grows by insert.
    const std::size_t chunkEnd = 20 + json.size();
    // What follows the old JSON, the binary chunk with its own 8-byte header, is carried over
    // unchanged, so its size is the file's less 20 and the old JSON length.
    std::vector<uint8_t> made(chunkEnd + (glb.size() - 20 - jsonLength));
    std::copy_n("glTF", 4, made.begin());
    PutU32LE(made, 4, 2);
    PutU32LE(made, 12, uint32_t(json.size()));
    std::copy_n("JSON", 4, made.begin() + 16);
    std::copy(json.begin(), json.end(), made.begin() + 20);
    std::copy(glb.begin() + 20 + jsonLength, glb.end(), made.begin() + static_cast<std::ptrdiff_t>(chunkEnd));
    // The total must match the new size. If it did not, the declared-length check would refuse the
    // file before the importer reached the change under test.
    PutU32LE(made, 8, uint32_t(made.size()));
    return made;
}

// [SECTION] WAV

std::vector<uint8_t> WavWith(unsigned channels, unsigned rate, unsigned bits) {
    // The fmt chunk's body starts at byte 20, which puts channels at 22, rate at 24, bytes a frame
    // at 32 and bits at 34. The bytes-a-second field at 28 keeps its old value. Bytes a frame are
    // rounded down: one channel of 12 bits gives 1.
    std::vector<uint8_t> wav = ReadFixture("sounds/tone.wav");
    PutU16LE(wav, 22, channels);
    PutU32LE(wav, 24, rate);
    PutU16LE(wav, 32, channels * bits / 8);
    PutU16LE(wav, 34, bits);
    return wav;
}

// [SECTION] Ogg Vorbis

// The tone with `change(ogg, at)` applied, `at` where its comment header starts: on the second
// page, after the identification header's page of 58 bytes.
std::vector<uint8_t> OggWithComments(const std::function<void(std::vector<uint8_t>&, std::size_t)>& change) {
    std::vector<uint8_t> ogg = ReadFixture("sounds/tone.ogg");
    // An Ogg page header is 27 bytes, the last of them the number of segments, followed by one
    // length byte for each segment. With one segment the packet would start at 58 + 27 + 1 = 86.
    // Page checksums are not recomputed after the change.
    change(ogg, 58 + 27 + ogg.at(58 + 26));
    return ogg;
}

// [SECTION] TrueType

// The tiny font with `change(font, glyf)` applied; glyph 1 ("A") starts at glyf, glyph 2 ("B", the
// composite) 30 bytes later.
std::vector<uint8_t> Font(const std::function<void(std::vector<uint8_t>&)>& change) {
    // Table checksums stay as they were, so the refusals expected are about the tables' contents.
    std::vector<uint8_t> font = ReadFixture("fonts/tiny.ttf");
    change(font);
    return font;
}

// The tiny font with the 16 bits at `offset` into its table `table` set to `value`.
std::function<std::vector<uint8_t>()> FontWithU16(const char* table, std::size_t offset, uint32_t value) {
    // Returns a maker, not bytes: the font is read and patched when the case runs. `table` is kept
    // as a pointer, so it should be a string literal. As an example, ("glyf", 30 + 12, 2) skips
    // glyph 1's 30 bytes, then glyph 2's 10-byte header and 2 bytes of flags, and makes glyph 2's
    // first part glyph 2 itself.
    return [=] { return Font([&](auto& font) { PutU16BE(font, FontTable(font, table) + offset, value); }); };
}

// Gives the place of the table's directory record, where FontTable gives the place of the table.
// Records are 16 bytes each from byte 12 on: tag, checksum, offset at 8, length at 12. The loop
// ends at the tag and nowhere else, so the font must have that table.
std::size_t TableRecord(const std::vector<uint8_t>& font, const char* tag) {
    for (std::size_t record = 12;; record += 16)
        if (std::string(font.begin() + std::ptrdiff_t(record), font.begin() + std::ptrdiff_t(record) + 4) ==
            tag)
            return record;
}

// One file to refuse, with what the error must say about it. The bytes come from a function, so
// the table can be built without reading each fixture first.
struct Hostile {
    const char* name;
    // Relative to the content folder. The extension decides which importers are tried.
    std::string path;
    std::function<std::vector<uint8_t>()> make;
    // The place in the glTF document, compared exactly; empty where the error concerns the file as
    // a whole.
    std::string pointer;
    // A part of the expected message, so a case can leave out details it does not depend on.
    std::string message;
};

// Each row breaks one thing in a file that is otherwise good enough to reach the check it is aimed
// at. The numbers in the messages come from the fixtures: "loca" entry 3, at byte 6, is stored
// halved, so 1000 there means byte 2000 of a 48-byte table. A fixture of another size changes the
// expected texts too.
std::vector<Hostile> HostileFiles() {
    const std::string bad = "\"models/bad.gltf\"";
    return {
        // Images
        {"not an image", "textures/bad.png", [] { return Bytes("GIF89a and so on"); }, "",
         "expected a PNG or JPEG image, found neither's signature"},
        {"an empty image", "textures/bad.jpg", [] { return Bytes(""); }, "", "expected a PNG or JPEG image"},
        {"a cut-short PNG", "textures/bad.png", [] { return Cut(ReadFixture("textures/checker.png"), 40); },
         "", "expected a PNG chunk and its checksum at bytes 41 to 96, found the end of the file at byte 40"},
        {"a PNG chunk claiming 4 GiB", "textures/bad.png",
         [] {
             std::vector<uint8_t> png = ReadFixture("textures/checker.png");
             // The second chunk's length is at 33, after the 8-byte signature and a 25-byte header
             // chunk. Its data would start at 41 and, with a 4-byte checksum, end at 41 +
             // 4294967280 + 4 = 4294967325. That is past 32 bits; a sum that wrapped would come to
             // 29 and seem to fit.
             PutU32BE(png, 33, 0xFFFFFFF0u);
             return png;
         },
         "",
         "expected a PNG chunk and its checksum at bytes 41 to 4294967325, found the end of the file at byte "
         "108"},
        {"a JPEG Huffman table of 510 codes", "textures/bad.jpg",
         [] {
             std::vector<uint8_t> jpeg{0xFF, 0xD8, 0xFF, 0xC4, 0x02, 0x11, 0x00, 255, 255};
             // The segment's length, 0x211 or 529, counts its own 2 bytes, 1 for the table's id,
             // 16 counts and 255 + 255 = 510 codes. The file is filled to that length, so the
             // count of codes is at fault and not a missing end.
             jpeg.resize(4 + 0x211);
             return jpeg;
         },
         "", "expected a JPEG Huffman table of at most 256 codes, found 510"},
        {"a PNG whose pixels do not inflate", "textures/bad.png", [] { return BadPixelsPng(); }, "",
         "undecodable PNG image"},
        {"a PNG 9000 pixels wide in 108 bytes", "textures/bad.png", [] { return PngOfSize(9000, 100); }, "",
         "expected an image of at most 8192 pixels a side and 16777216 pixels in all, found 9000x100"},
        {"a PNG of 25 million pixels in 108 bytes", "textures/bad.png", [] { return PngOfSize(5000, 5000); },
         "", "found 5000x5000"},
        // glTF: what tinygltf does not check
        {"an accessor that is not there", "models/bad.gltf",
         [] { return Gltf([](auto& d) { d["meshes"][0]["primitives"][0]["attributes"]["POSITION"] = 7; }); },
         "/meshes/0/primitives/0/attributes/POSITION", "expected an accessor index below 4, found 7"},
        {"an accessor past its buffer view", "models/bad.gltf",
         [] { return Gltf([](auto& d) { d["accessors"][1]["count"] = 1000; }); }, "/accessors/1",
         "expected the accessor's 1000 elements inside its view of 216 bytes"},
        {"an accessor offset past its buffer view", "models/bad.gltf",
         [] { return Gltf([](auto& d) { d["accessors"][2]["byteOffset"] = 4000000000u; }); }, "/accessors/2",
         "inside its view of 216 bytes"},
        {"a buffer view past its buffer", "models/bad.gltf",
         [] { return Gltf([](auto& d) { d["bufferViews"][1]["byteLength"] = 100000; }); }, "/bufferViews/1",
         "expected the view inside its buffer of 624 bytes, found bytes 48 to 100048"},
        {"a buffer view of a buffer that is not there", "models/bad.gltf",
         [] { return Gltf([](auto& d) { d["bufferViews"][3]["buffer"] = 2; }); }, "/bufferViews/3/buffer",
         "expected a buffer index below 1, found 2"},
        {"a vertex index past the vertices", "models/bad.gltf",
         [] {
             return Gltf([](auto& d) {
                 // Indices 0, 1, 18 as unsigned shorts, in a second buffer: one past the last vertex.
                 d["buffers"].push_back(
                     {{"byteLength", 6}, {"uri", "data:application/octet-stream;base64,AAABABIA"}});
                 // The ramp has one buffer and four views, so the added ones are buffer 1 and view
                 // 4, the view the new accessor names. Three 2-byte indices fill its 6 bytes
                 // exactly.
                 d["bufferViews"].push_back({{"buffer", 1}, {"byteLength", 6}});
                 d["accessors"][0] = {
                     {"bufferView", 4}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}};
             });
         },
         "/accessors/0", "expected vertex indices below 18, found 18 at element 2"},
        {"a material that is not there", "models/bad.gltf",
         [] { return Gltf([](auto& d) { d["meshes"][0]["primitives"][0]["material"] = 5; }); },
         "/meshes/0/primitives/0/material", "expected a material index below 1, found 5"},
        {"a texture's image that is not there", "models/bad.gltf",
         [] { return Gltf([](auto& d) { d["textures"][0]["source"] = 3; }); }, "/textures/0/source",
         "expected an image index below 1, found 3"},
        {"positions as shorts", "models/bad.gltf",
         [] { return Gltf([](auto& d) { d["accessors"][1]["componentType"] = 5123; }); }, "/accessors/1",
         "expected POSITION as floats of 3 components"},
        {"a stride shorter than an element", "models/bad.gltf",
         [] { return Gltf([](auto& d) { d["bufferViews"][1]["byteStride"] = 4; }); },
         "/bufferViews/1/byteStride", "expected a stride of at least the element's 12 bytes, found 4"},
        {"lines, not triangles", "models/bad.gltf",
         [] { return Gltf([](auto& d) { d["meshes"][0]["primitives"][0]["mode"] = 1; }); },
         "/meshes/0/primitives/0/mode", "expected triangles (mode 4), found mode 1"},
        {"a terabyte of buffers declared", "models/bad.gltf",
         [] { return Gltf([](auto& d) { d["buffers"][0]["byteLength"] = 1000000000000ull; }); }, "/buffers",
         "expected buffers of at most 268435456 bytes in all"},
        {"a buffer outside the content folder", "models/bad.gltf",
         [] { return Gltf([](auto& d) { d["buffers"][0]["uri"] = "../../secret.bin"; }); }, "",
         "expected the files a model names inside the content folder, found \"models/../../secret.bin\""},
        {"a buffer that is not there", "models/bad.gltf",
         [] { return Gltf([](auto& d) { d["buffers"][0]["uri"] = "nowhere.bin"; }); }, "",
         "expected the file \"models/nowhere.bin\" the model names, found no such file"},
        {"an image that is not there", "models/bad.gltf",
         [] { return Gltf([](auto& d) { d["images"][0]["uri"] = "../textures/nowhere.png"; }); }, "/images/0",
         "expected the file \"textures/nowhere.png\" the model names, found no such file"},
        {"an image that is not one", "models/bad.gltf",
         [] { return Gltf([](auto& d) { d["images"][0]["uri"] = "ramp.bin"; }); }, "/images/0",
         "expected a PNG or JPEG image, found neither's signature"},
        {"not JSON", "models/bad.gltf", [] { return Bytes("{\"asset\": "); }, "", "unreadable glTF JSON"},
        {"no version", "models/bad.gltf", [] { return Gltf([](auto& d) { d.erase("asset"); }); }, "",
         "unreadable glTF"},
        // glTF binary
        {"a .glb cut short", "models/bad.glb", [] { return Cut(ReadFixture("models/ramp.glb"), 1850); }, "",
         "expected the glTF binary's declared length 1860 to be its size, found 1850 bytes"},
        {"a .glb whose binary chunk passes its end", "models/bad.glb",
         [] {
             std::vector<uint8_t> glb = ReadFixture("models/ramp.glb");
             // Two bytes of the length are enough here, as the whole file is 1860 bytes.
             const std::size_t json = glb[12] | glb[13] << 8;
             // The binary chunk's length comes right after the JSON. Setting it to the whole
             // file's size must carry the chunk past the end, since it starts well inside. The
             // total length in the header still matches, so that check passes first.
             PutU32LE(glb, 20 + json, uint32_t(glb.size()));
             return glb;
         },
         "", "expected the binary chunk at bytes"},
        {"a .glb of version 1", "models/bad.glb",
         [] {
             std::vector<uint8_t> glb = ReadFixture("models/ramp.glb");
             // The version is the 4 bytes after the signature.
             PutU32LE(glb, 4, 1);
             return glb;
         },
         "", "expected glTF binary version 2, found 1"},
        {"an embedded image past its buffer", "models/bad.glb",
         [] { return Glb([](auto& d) { d["bufferViews"][2]["byteLength"] = 100000; }); }, "/images/0",
         "expected the image's buffer view inside its buffer"},
        // WAV
        {"not a WAV", "sounds/bad.wav", [] { return Bytes("RIFX....WAVEfmt "); }, "",
         "expected a WAV file (RIFF ... WAVE), found another signature"},
        {"a WAV cut short", "sounds/bad.wav", [] { return Cut(ReadFixture("sounds/tone.wav"), 3944); }, "",
         "expected a data chunk of 4000 bytes at byte 44, found 3900 bytes before the end of the file"},
        {"a WAV declaring 4 GiB of samples", "sounds/bad.wav",
         [] {
             std::vector<uint8_t> wav = ReadFixture("sounds/tone.wav");
             // In the fixture's 44-byte header the data chunk's length is the last field, at byte
             // 40.
             PutU32LE(wav, 40, 0xFFFFFFF0u);
             return wav;
         },
         "", "expected a data chunk of 4294967280 bytes"},
        {"three channels", "sounds/bad.wav", [] { return WavWith(3, 8000, 16); }, "",
         "expected a mono or stereo sound, found 3 channels"},
        {"a rate of 1000 Hz", "sounds/bad.wav", [] { return WavWith(1, 1000, 16); }, "",
         "expected a sample rate from 8000 to 192000 Hz, found 1000 Hz"},
        {"12-bit samples", "sounds/bad.wav", [] { return WavWith(1, 8000, 12); }, "",
         "expected integer samples of 8, 16, 24 or 32 bits, found 12"},
        {"samples before their format", "sounds/bad.wav",
         [] {
             std::vector<uint8_t> wav = ReadFixture("sounds/tone.wav");
             // Byte 12 holds the first chunk's id. Renamed, the format chunk is taken for samples,
             // and they come before any format has been read.
             std::copy_n("data", 4, wav.begin() + 12);
             return wav;
         },
         "", "expected the fmt chunk before the data chunk"},
        // Ogg Vorbis
        {"an Ogg file cut short", "sounds/bad.ogg", [] { return Cut(ReadFixture("sounds/tone.ogg"), 3000); },
         "", "its last page is missing"},
        {"an Ogg vendor name longer than its header", "sounds/bad.ogg",
         [] {
             // The comment header opens with a type byte and "vorbis", 7 bytes in all, then the
             // vendor's length in 4, so the name starts at 11 and would end at 11 + 2147483632 =
             // 2147483643.
             return OggWithComments([](auto& ogg, std::size_t at) { PutU32LE(ogg, at + 7, 0x7FFFFFF0u); });
         },
         "", "expected the vendor at bytes 11 to 2147483643, found the end of the Ogg Vorbis comment header"},
        {"more Ogg comments than their header holds", "sounds/bad.ogg",
         [] {
             return OggWithComments([](auto& ogg, std::size_t at) {
                 // The number of comments follows the vendor's name, so the name's real length is
                 // needed to find it; its low two bytes are enough for this file.
                 const std::size_t vendor = ogg[at + 7] | ogg[at + 8] << 8;
                 PutU32LE(ogg, at + 11 + vendor, 0x10000000u);
             });
         },
         "", "expected at most as many comments as the comment header holds, found 268435456"},
        {"an Ogg page of nothing", "sounds/bad.ogg",
         [] {
             std::vector<uint8_t> ogg = Bytes("OggS");
             // All zeros after the signature, so the page has no segments and ends with its
             // 27-byte header. The next page is due at byte 27, where there are more zeros.
             ogg.resize(200);
             return ogg;
         },
         "", "expected an Ogg page at byte 27"},
        // TrueType
        {"CFF outlines", "fonts/bad.ttf", [] { return Font([](auto& f) { PutU32BE(f, 0, 0x4F54544F); }); },
         "", "expected TrueType outlines, found an OpenType font with CFF outlines"},
        {"not a font", "fonts/bad.ttf", [] { return Bytes("wOFF, a web font"); }, "",
         "expected a TrueType font, found another signature"},
        {"a table past the end", "fonts/bad.ttf",
         [] { return Font([](auto& f) { PutU32BE(f, TableRecord(f, "glyf") + 12, 100000); }); }, "",
         "expected the glyf table inside the file"},
        {"glyphs past their table", "fonts/bad.ttf", FontWithU16("loca", 6, 1000), "",
         "expected the glyphs inside the glyf table of 48 bytes, found them reaching byte 2000"},
        {"no horizontal metrics", "fonts/bad.ttf", FontWithU16("hhea", 34, 0), "",
         "expected 1 to 3 horizontal metrics, found 0"},
        {"no units per em", "fonts/bad.ttf", FontWithU16("head", 18, 0), "",
         "expected 16 to 16384 units per em, found 0"},
        {"more points than a glyph holds", "fonts/bad.ttf", FontWithU16("glyf", 10, 200), "",
         "expected the points of glyph 1 inside its 30 bytes, found them needing 258"},
        {"a lone point off the curve", "fonts/bad.ttf",
         [] {
             return Font([](auto& f) {
                 // A glyph's outline data begins after a 10-byte header with the last point's
                 // index for each contour. With one contour that index is at 10, the instruction
                 // length at 12 and the first flag at 14. Index 0 leaves a single point, and a
                 // clear lowest bit in its flag puts it off the curve, so no other point is there
                 // to start the contour from.
                 PutU16BE(f, FontTable(f, "glyf") + 10, 0); // one point
                 f.at(FontTable(f, "glyf") + 14) = 0;       // its flag: off the curve
             });
         },
         "", "expected a contour of glyph 1 that starts off the curve to have another point"},
        {"a composite made of itself", "fonts/bad.ttf", FontWithU16("glyf", 30 + 12, 2), "",
         "expected composite glyphs without cycles, found glyph 2 among its own parts"},
        {"a composite of a glyph that is not there", "fonts/bad.ttf", FontWithU16("glyf", 30 + 12, 9), "",
         "expected the parts of glyph 2 to be glyphs 0 to 2, found glyph 9"},
        {"a composite placed by matching points", "fonts/bad.ttf", FontWithU16("glyf", 30 + 10, 0x0001), "",
         "placed by matching points, which is not supported"},
        {"a character map of format 2", "fonts/bad.ttf", FontWithU16("cmap", 12, 2), "",
         "expected a character map of format 0, 4, 6, 12 or 13, found format 2"},
        {"a character map whose search walks off it", "fonts/bad.ttf", FontWithU16("cmap", 12 + 8, 0x4000),
         "", "expected the search steps of a format 4 character map to follow from its 2 segments"},
        {"a character map past the end", "fonts/bad.ttf",
         [] { return Font([](auto& f) { PutU32BE(f, FontTable(f, "cmap") + 8, 0x7FFFFFF0); }); }, "",
         "the end of the file"},
    };
}

TEST(ImportHostileTest, EveryImporterRefusesEachWithAnErrorNamingTheFile) {
    for (const Hostile& hostile : HostileFiles()) {
        SCOPED_TRACE(hostile.name);
        // A new folder for each case, so no bad file is left over for the next one.
        TempDir folder;
        // The content folder is one level down, which leaves room for a file that exists outside
        // it.
        const std::filesystem::path root = folder.Path() / "content";
        // The target of the case whose buffer is "../../secret.bin". It holds the ramp's real
        // buffer, so an importer that followed the path would decode the model and the case would
        // fail, where a missing file could be refused for the wrong reason.
        WriteBytes(folder.Path() / "secret.bin", ReadFixture("models/ramp.bin"));
        // The good files that the changed models name. Without them a model could be refused for a
        // missing neighbour before its own fault was found.
        for (const char* fixture : {"models/ramp.bin", "textures/checker.png"})
            WriteBytes(root / fixture, ReadFixture(fixture));
        WriteBytes(root / hostile.path, hostile.make());

        const std::vector<ContentError> errors = CheckImportedFile(root, hostile.path);
        // Exactly one error: a fault must not be reported twice or bring others with it. Asserted,
        // because errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].file, hostile.path);
        EXPECT_EQ(errors[0].jsonPath, hostile.pointer);
        EXPECT_THAT(errors[0].message, HasSubstr(hostile.message));
        // The same from every importer of the extension, as a reference to the file would have it.
        int importers = 0;
        // Goes through the whole list instead of asking for one type, since several asset types
        // may be imported from the same extension. An importer takes part if looking up the path
        // with its own type gives back that same importer.
        for (const Importer& importer : Importers()) {
            if (FindImporter(hostile.path, importer.type) != &importer) continue;
            ++importers;
            try {
                // Must throw. Returning reaches the failure below it, and an exception of another
                // type is not caught here, so it fails the test as well.
                importer.decode(root, hostile.path);
                ADD_FAILURE() << importer.type->name << " took it";
            } catch (const ImportError& e) {
                EXPECT_THAT(e.what(), HasSubstr(hostile.message)) << importer.type->name;
            }
        }
        // Without this, a path whose extension no importer takes would pass, as the loop would
        // have checked nothing.
        EXPECT_GE(importers, 1);
    }
}

TEST(ImportHostileTest, AGlyphTooLargeToRasteriseIsRefusedWhenAskedFor) {
    // From descent to ascent one unit: at 100 px, "A" would be 60000 pixels wide.
    std::vector<uint8_t> font = ReadFixture("fonts/tiny.ttf");
    // Ascent is at byte 4 of the table and descent at 6. Set to 1 and 0 they are one unit apart,
    // so a unit is as large as the pixel height asked for, and "A", 600 units wide, becomes 600
    // times that height.
    PutU16BE(font, FontTable(font, "hhea") + 4, 1);
    PutU16BE(font, FontTable(font, "hhea") + 6, 0);
    // Built outside the try: the font itself must be accepted, because whether a glyph is too
    // large depends on the height asked for later.
    const FontData data(font);
    try {
        data.Rasterise(U'A', 100);
        ADD_FAILURE() << "rasterised";
    } catch (const ImportError& e) {
        EXPECT_THAT(e.what(),
                    HasSubstr("expected glyphs of at most 2048 pixels a side, found U+0041 at 100 px"));
    }
    // At 2 px a unit is 2 pixels, so the glyph is 1200 by 1400, under the limit of 2048. The
    // refusal above must also have left the font usable.
    EXPECT_NO_THROW(data.Rasterise(U'A', 2)) << "small enough at 2 px";
}

} // namespace
} // namespace rl::test
