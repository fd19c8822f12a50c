// What each importer makes of the fixtures: a ramp mesh with its material and texture (as .gltf
// with a .bin buffer, and as one .glb with an interleaved buffer and the texture inside), every
// pixel of a texture, the samples of a tone (WAV and Ogg Vorbis, whole and streamed), and glyphs
// of a three-glyph font and of the game's own font.

#include "engine/assets/import/font_import.h"
#include "engine/assets/import/image_import.h"
#include "engine/assets/import/import_error.h"
#include "engine/assets/import/model_import.h"
#include "engine/assets/import/sound_import.h"
#include "engine/core/errors.h"
#include "tests/engine/assets/import_fixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cmath>
#include <numeric>

namespace rl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// [SECTION] Models

ContentFileReader FixtureReader(std::vector<std::string>* asked = nullptr) {
    // The closure keeps the bare pointer, so the vector must outlive the reader. A path is noted
    // before the file is looked for, so `asked` also holds paths that were not found. A missing
    // file gives nullopt, because ReadFixture would throw instead.
    return [asked](const std::string& path) -> std::optional<std::vector<uint8_t>> {
        if (asked) asked->push_back(path);
        if (!std::filesystem::is_regular_file(ImportedFixtures() / path)) return std::nullopt;
        return ReadFixture(path);
    };
}

// Both model tests share this, so the two containers are held to the same values. The counts and
// indices are asserted before they are used as subscripts; a failed ASSERT returns from this
// function, not from the test that called it.
void ExpectRamp(const ModelData& model) {
    ASSERT_EQ(model.meshes.size(), 1u);
    const ModelMesh& ramp = model.meshes[0];
    EXPECT_EQ(ramp.name, "Ramp");
    ASSERT_EQ(ramp.vertices.size(), 18u);
    // Three quads of two triangles each (vertices 0 to 11), then two single triangles (12 to 17):
    // 3 * 4 + 2 * 3 = 18 vertices and 3 * 6 + 2 * 3 = 24 indices. Faces share no vertices, so each
    // can have its own flat normal.
    EXPECT_THAT(ramp.indices,
                ElementsAre(0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11, 12, 13, 14, 15, 16, 17));
    // Picks vertices from three different faces. Vertices 10 and 17 are the same corner, (1, 1,
    // 4), and differ in their normals, which shows that the faces were not welded together.
    struct Expected {
        std::size_t index;
        glm::vec3 position, normal;
        glm::vec2 uv;
    };
    // The slope climbs 1 over a run of 4 along z, so it follows (0, 1, 4). The normal at right
    // angles to that is (0, 4, -1), divided by its length, the root of 17: about (0, 0.970,
    // -0.243).
    const float rise = 4.0f / std::sqrt(17.0f), back = -1.0f / std::sqrt(17.0f);
    for (const Expected& v :
         {Expected{0, {-1, 0, 0}, {0, -1, 0}, {0, 0}}, Expected{10, {1, 1, 4}, {0, rise, back}, {1, 1}},
          Expected{17, {1, 1, 4}, {1, 0, 0}, {1, 1}}}) {
        // Positions, UVs and normal x are whole numbers that floats hold exactly, so they are
        // compared exactly. The slope's normal y and z are rounded fractions and get a tolerance.
        EXPECT_EQ(ramp.vertices[v.index].position, v.position) << "vertex " << v.index;
        EXPECT_NEAR(ramp.vertices[v.index].normal.y, v.normal.y, 1e-6) << "vertex " << v.index;
        EXPECT_NEAR(ramp.vertices[v.index].normal.z, v.normal.z, 1e-6) << "vertex " << v.index;
        EXPECT_EQ(ramp.vertices[v.index].normal.x, v.normal.x) << "vertex " << v.index;
        EXPECT_EQ(ramp.vertices[v.index].uv, v.uv) << "vertex " << v.index;
    }
    // Material and image are indices into the model's own lists, so each is checked along with its
    // list's size before the list is read.
    ASSERT_EQ(ramp.material, 0);
    ASSERT_EQ(model.materials.size(), 1u);
    const ModelMaterial& paint = model.materials[0];
    EXPECT_EQ(paint.name, "RampPaint");
    EXPECT_EQ(paint.baseColor, glm::vec4(0.9f, 0.5f, 0.1f, 1.0f));
    EXPECT_EQ(paint.metallic, 0.0f);
    EXPECT_EQ(paint.roughness, 0.75f);
    ASSERT_EQ(paint.baseColorImage, 0);
    ASSERT_EQ(model.images.size(), 1u);
    EXPECT_EQ(model.images[0].width, 4);
    // Follows the texture's formula at x = 3, y = 2: 80 * 3, 120 * 2, 255 - 60 * 3, and alpha 128
    // because 3 + 2 is odd.
    EXPECT_EQ(model.images[0].PixelAt(3, 2), (std::array<uint8_t, 4>{240, 240, 75, 128}));
}

TEST(ModelImportTest, TheRampFromTextAndBuffer) {
    std::vector<std::string> asked;
    // The model's own bytes are passed in, so the reader is asked for just the files the model
    // names. ElementsAre also fixes their order, the buffer before the image, and that each is
    // asked for once.
    ExpectRamp(DecodeModel(ReadFixture("models/ramp.gltf"), "models/ramp.gltf", FixtureReader(&asked)));
    // Its texture is "../textures/checker.png" from the model's folder.
    EXPECT_THAT(asked, ElementsAre("models/ramp.bin", "textures/checker.png"));
}

TEST(ModelImportTest, TheRampFromOneBinaryFileWithInterleavedVertices) {
    std::vector<std::string> asked;
    const ModelData model =
        DecodeModel(ReadFixture("models/ramp.glb"), "models/ramp.glb", FixtureReader(&asked));
    ExpectRamp(model);
    EXPECT_TRUE(asked.empty()) << "everything is inside the file";
    // The text form serves as the reference: the same pixels and bit-equal normals must come out
    // of the interleaved layout, where a wrong stride or offset would mix one attribute's bytes
    // with another's.
    const ModelData text = DecodeModel(ReadFixture("models/ramp.gltf"), "models/ramp.gltf", FixtureReader());
    EXPECT_EQ(model.images[0].rgba, text.images[0].rgba);
    for (std::size_t i = 0; i < 18; ++i)
        EXPECT_EQ(model.meshes[0].vertices[i].normal, text.meshes[0].vertices[i].normal) << "vertex " << i;
}

// [SECTION] Images

TEST(ImageImportTest, EveryPixelOfTheTextureInPlace) {
    // Red depends on x and green on y, so swapped axes or channels would show, and alpha varies
    // too. At (1, 0) the formula gives 80, 0, 195, 128. Its largest value is 255, so the casts
    // lose nothing.
    const ImageData image = DecodeImage(ReadFixture("textures/checker.png"));
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(image.PixelAt(x, y),
                      (std::array<uint8_t, 4>{uint8_t(80 * x), uint8_t(120 * y), uint8_t(255 - 60 * x),
                                              uint8_t((x + y) % 2 ? 128 : 255)}))
                << x << ", " << y;
}

TEST(ImageImportTest, AJpegComesOutOpaqueAndCloseToItsColours) {
    // Left half one colour, right half another: 16x8 RGB, written by stb's own encoder.
    std::vector<uint8_t> rgb;
    // The colours meet at x = 8, an edge of JPEG's 8x8 blocks, so each luma block is flat and
    // compression has no sharp edge to blur.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            for (uint8_t c :
                 x < 8 ? std::array<uint8_t, 3>{200, 40, 40} : std::array<uint8_t, 3>{30, 60, 220})
                rgb.push_back(c);
    std::vector<uint8_t> jpeg;
    // stb hands over the file in pieces, with the context pointer given to the call, so each piece
    // is added at the end. The lambda captures nothing, which lets it convert to the C function
    // pointer stb takes.
    auto append = [](void* out, void* data, int size) {
        auto* bytes = static_cast<uint8_t*>(data);
        static_cast<std::vector<uint8_t>*>(out)->insert(static_cast<std::vector<uint8_t>*>(out)->end(), bytes,
                                                        bytes + size);
    };
    ASSERT_TRUE(stbi_write_jpg_to_func(append, &jpeg, 16, 8, 3, rgb.data(), 95));
    const ImageData image = DecodeImage(jpeg);
    ASSERT_EQ(image.width, 16);
    ASSERT_EQ(image.height, 8);
    // Columns 2 and 13 lie well away from the seam. JPEG is lossy, hence the tolerance of 12 a
    // channel; it stores no alpha, so that must be exactly 255.
    for (auto [x, expected] :
         {std::pair{2, std::array<int, 3>{200, 40, 40}}, std::pair{13, std::array<int, 3>{30, 60, 220}}}) {
        const std::array<uint8_t, 4> pixel = image.PixelAt(x, 4);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(pixel[std::size_t(c)], expected[std::size_t(c)], 12) << "x " << x << " channel " << c;
        EXPECT_EQ(pixel[3], 255);
    }
}

// [SECTION] Sounds and music

const std::vector<int16_t> kTonePeriod{0, 11314, 16000, 11314, 0, -11314, -16000, -11314};

// A WAV file of one fmt chunk (16 bytes, or 40 for the extensible format), an optional chunk of
// `otherBytes` before the data, and the data.
std::vector<uint8_t> Wav(unsigned format, unsigned channels, unsigned rate, unsigned bits,
                         const std::vector<uint8_t>& data, std::size_t otherBytes = 0) {
    // Room for "RIFF", the file's length and "WAVE". The length, at byte 4, is filled in at the
    // end, when the chunks have been added.
    std::vector<uint8_t> wav(12);
    std::copy_n("RIFF", 4, wav.begin());
    std::copy_n("WAVE", 4, wav.begin() + 8);
    // Appends an id, a length and the body. The length leaves out the zero byte that pads an odd
    // body to an even size: a body of 3 bytes is declared as 3 and takes 8 + 3 + 1 = 12.
    auto chunk = [&](const char* id, std::vector<uint8_t> body) {
        const std::size_t at = wav.size();
        wav.resize(at + 8);
        std::copy_n(id, 4, wav.begin() + std::ptrdiff_t(at));
        PutU32LE(wav, at + 4, uint32_t(body.size()));
        wav.insert(wav.end(), body.begin(), body.end());
        if (body.size() % 2) wav.push_back(0);
    };
    std::vector<uint8_t> fmt(format == 0xFFFE ? 40 : 16);
    PutU16LE(fmt, 0, format);
    PutU16LE(fmt, 2, channels);
    PutU32LE(fmt, 4, rate);
    // Bytes a second, then bytes a frame: mono 24-bit at 8000 Hz gives 24000 and 3.
    PutU32LE(fmt, 8, rate * channels * bits / 8);
    PutU16LE(fmt, 12, channels * bits / 8);
    PutU16LE(fmt, 14, bits);
    // In the extensible format the real sample format is in the sub-format field, which starts at
    // byte 24 of the body.
    if (format == 0xFFFE) PutU16LE(fmt, 24, 1); // integer PCM
    chunk("fmt ", fmt);
    if (otherBytes) chunk("LIST", std::vector<uint8_t>(otherBytes, 'x'));
    chunk("data", data);
    // RIFF's length does not count the 8 bytes of its own id and length.
    PutU32LE(wav, 4, uint32_t(wav.size() - 8));
    return wav;
}

TEST(SoundImportTest, TheWavTone) {
    const SoundData tone = DecodeSound(ReadFixture("sounds/tone.wav"));
    EXPECT_EQ(tone.sampleRate, 8000);
    EXPECT_EQ(tone.channels, 1);
    // 2000 frames are 250 whole periods of 8 samples, which is why the last 8 samples must equal
    // the first 8.
    ASSERT_EQ(tone.FrameCount(), 2000u);
    EXPECT_THAT(std::vector<int16_t>(tone.samples.begin(), tone.samples.begin() + 8),
                ElementsAreArray(kTonePeriod));
    EXPECT_THAT(std::vector<int16_t>(tone.samples.end() - 8, tone.samples.end()),
                ElementsAreArray(kTonePeriod));
}

TEST(SoundImportTest, EverySampleFormatBecomesSixteenBits) {
    auto bytes = [](std::initializer_list<int> values) {
        std::vector<uint8_t> made;
        for (int v : values)
            made.push_back(uint8_t(v));
        return made;
    };
    const float half = 0.5f, over = 2.0f;
    std::vector<uint8_t> floats(8);
    // Copied in the machine's byte order, which matches a WAV file's on a little-endian machine.
    std::memcpy(floats.data(), &half, 4);
    std::memcpy(floats.data() + 4, &over, 4);
    // The expected samples follow from the scaling. Unsigned 8-bit is centred on 0x80, so 0xFF
    // gives 127 * 256 and 0x00 gives -128 * 256. The 24-bit bytes AA 34 12 are 0x1234AA, low byte
    // first, and lose the low byte. A float is multiplied by 32768, so 0.5 gives 16384, while 2.0
    // stops at 32767.
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        int channels;
        std::vector<int16_t> samples;
    } cases[] = {
        {"8-bit, unsigned", Wav(1, 1, 8000, 8, bytes({0x80, 0xFF, 0x00})), 1, {0, 127 * 256, -32768}},
        {"16-bit stereo", Wav(1, 2, 8000, 16, bytes({0x01, 0x00, 0xFF, 0xFF})), 2, {1, -1}},
        {"24-bit: the top 16 bits", Wav(1, 1, 8000, 24, bytes({0xAA, 0x34, 0x12})), 1, {0x1234}},
        {"32-bit integer", Wav(1, 1, 8000, 32, bytes({0, 0, 0x00, 0x80})), 1, {-32768}},
        {"32-bit float, clamped", Wav(3, 1, 8000, 32, floats), 1, {16384, 32767}},
        {"extensible integer", Wav(0xFFFE, 1, 8000, 16, bytes({0x10, 0x00})), 1, {16}},
        {"an odd chunk before the data", Wav(1, 1, 8000, 16, bytes({0x10, 0x00}), 3), 1, {16}},
    };
    for (const Case& c : cases) {
        const SoundData sound = DecodeSound(c.file);
        EXPECT_EQ(sound.channels, c.channels) << c.name;
        EXPECT_THAT(sound.samples, ElementsAreArray(c.samples)) << c.name;
    }
}

// Samples are interleaved, so one channel is every `channels`-th sample from `channel` on, and the
// sum is divided by frames, not samples. The samples must not be empty, or the result is not a
// number.
double Rms(const std::vector<int16_t>& samples, int channel, int channels) {
    double sum = 0;
    for (std::size_t i = std::size_t(channel); i < samples.size(); i += std::size_t(channels))
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(samples.size() / std::size_t(channels)));
}

// Vorbis is lossy, so single samples are not compared; rate, channels and length are exact, and
// levels have tolerances.
TEST(SoundImportTest, TheOggToneKeepsItsLengthChannelsAndLevels) {
    const SoundData tone = DecodeSound(ReadFixture("sounds/tone.ogg"));
    EXPECT_EQ(tone.sampleRate, 8000);
    ASSERT_EQ(tone.channels, 2);
    EXPECT_EQ(tone.FrameCount(), 2000u);
    // Left: the tone, whose RMS is 16000 / sqrt 2; right: a quarter of it, upside down.
    const double left = Rms(tone.samples, 0, 2), right = Rms(tone.samples, 1, 2);
    EXPECT_NEAR(left, 16000 / std::sqrt(2.0), 1000);
    EXPECT_NEAR(left / right, 4.0, 0.4);
    // RMS loses the sign. The summed products of left and right come out negative when the right
    // channel is inverted, which the ratio above cannot show.
    double correlation = 0;
    for (std::size_t i = 0; i < tone.samples.size(); i += 2)
        correlation += double(tone.samples[i]) * tone.samples[i + 1];
    EXPECT_LT(correlation, 0);
}

// Reads the stream `chunkFrames` at a time, checking that no read passes the chunk.
std::vector<int16_t> ReadAll(MusicStream& stream, std::size_t chunkFrames, std::size_t* reads = nullptr) {
    // Read counts frames, while the buffer holds samples, so both its size and the part copied are
    // multiplied by the channel count. The last read may be short; what lies beyond it in the
    // chunk is left from an earlier read and is not copied. Zero frames ends the loop.
    std::vector<int16_t> all, chunk(chunkFrames * std::size_t(stream.Channels()));
    while (std::size_t frames = stream.Read(chunk)) {
        EXPECT_LE(frames, chunkFrames);
        all.insert(all.end(), chunk.begin(),
                   chunk.begin() + std::ptrdiff_t(frames * std::size_t(stream.Channels())));
        if (reads) ++*reads;
    }
    return all;
}

TEST(MusicStreamTest, StreamsInChunksWhatASoundDecodesWholeAndStartsAgain) {
    for (const char* path : {"sounds/tone.wav", "sounds/tone.ogg"}) {
        SCOPED_TRACE(path);
        const MusicData music = OpenMusic(ReadFixture(path));
        // Decodes the very bytes the stream will read, so any difference comes from streaming, not
        // from the file.
        const SoundData whole = DecodeSound(*music.file);
        EXPECT_EQ(music.sampleRate, whole.sampleRate);
        EXPECT_EQ(music.channels, whole.channels);
        const std::unique_ptr<MusicStream> stream = MusicStream::Open(music.file);
        std::size_t reads = 0;
        EXPECT_EQ(ReadAll(*stream, 300, &reads), whole.samples);
        // Six reads of 300 give 1800 frames and a seventh the last 200. A stream may return less
        // than it is asked for, so more reads are accepted.
        EXPECT_GE(reads, 7u) << "2000 frames, 300 at a time";
        std::vector<int16_t> more(64);
        EXPECT_EQ(stream->Read(more), 0u) << "over";
        // The second pass uses another chunk size, so the samples must not depend on where the
        // reads fall, nor on the stream having reached its end before.
        stream->Rewind();
        EXPECT_EQ(ReadAll(*stream, 1024), whole.samples);
    }
}

// [SECTION] Fonts

TEST(FontImportTest, TheTinyFontsGlyphsAndMetrics) {
    const FontData font(ReadFixture("fonts/tiny.ttf"));
    // Glyph 0 is the missing-glyph box, which is why "C", not in this font, maps to 0.
    EXPECT_EQ(font.GlyphCount(), 3);
    EXPECT_EQ(font.GlyphIndex(U'A'), 1);
    EXPECT_EQ(font.GlyphIndex(U'B'), 2);
    EXPECT_EQ(font.GlyphIndex(U'C'), 0);
    // 1000 units from descent to ascent: at 100 px a unit is a tenth of a pixel.
    const FontMetrics metrics = font.Metrics(100);
    EXPECT_FLOAT_EQ(metrics.ascent, 80.0f);
    EXPECT_FLOAT_EQ(metrics.descent, -20.0f);

    // "A" is the triangle (0, 0), (300, 700), (600, 0).
    const GlyphBitmap a = font.Rasterise(U'A', 100);
    // The bitmap fits the outline: 600 by 700 units make 60 by 70 pixels. y runs down from the
    // baseline, so the top row is at -70.
    EXPECT_EQ(a.width, 60);
    EXPECT_EQ(a.height, 70);
    EXPECT_EQ(a.left, 0);
    EXPECT_EQ(a.top, -70);
    EXPECT_FLOAT_EQ(a.advance, 60.0f);
    auto at = [](const GlyphBitmap& g, int x, int y) {
        return g.coverage[std::size_t(y) * std::size_t(g.width) + std::size_t(x)];
    };
    // Row 60 is about 10 px above the baseline, where the triangle is nearly at its full width.
    // Near the top it has narrowed to a sliver around x = 30, so (2, 2) is empty.
    EXPECT_EQ(at(a, 30, 60), 255) << "inside, near the base";
    EXPECT_EQ(at(a, 2, 2), 0) << "outside, top left";
    // "B" is "A" moved 100 units right, as a composite glyph.
    const GlyphBitmap b = font.Rasterise(U'B', 100);
    // 100 units are exactly 10 px. A shift by whole pixels changes `left` and leaves the coverage
    // identical.
    EXPECT_EQ(b.left, 10);
    EXPECT_EQ(b.coverage, a.coverage);
    EXPECT_FLOAT_EQ(b.advance, 70.0f);
    EXPECT_TRUE(font.Rasterise(U'C', 100).coverage.empty()) << "the missing-glyph box is empty here";
    EXPECT_THROW(font.Rasterise(U'A', 0), ArgumentOutOfRangeError);
    EXPECT_THROW(font.Rasterise(U'A', kMaxGlyphPixelHeight + 1), ArgumentOutOfRangeError);
}

TEST(FontImportTest, TheGamesFontRasterisesText) {
    const FontData font(ReadBytes(FixturesFolder() / "../../../../content/fonts/DejaVuSans-Bold.ttf"));
    const FontMetrics metrics = font.Metrics(32);
    EXPECT_GT(metrics.ascent, 20.0f);
    EXPECT_LT(metrics.descent, 0.0f);
    // The int start value makes the sum an int; summing in bytes would wrap at 256.
    auto ink = [](const GlyphBitmap& g) { return std::accumulate(g.coverage.begin(), g.coverage.end(), 0); };
    const GlyphBitmap a = font.Rasterise(U'A', 32), m = font.Rasterise(U'M', 32),
                      i = font.Rasterise(U'i', 32);
    EXPECT_GT(ink(a), 0);
    EXPECT_GT(a.height, 15);
    EXPECT_LT(a.top, 0) << "above the baseline";
    EXPECT_GT(m.advance, i.advance) << "proportional";
    // A space has no outline but must still move the pen, or words would run together.
    const GlyphBitmap space = font.Rasterise(U' ', 32);
    EXPECT_TRUE(space.coverage.empty());
    EXPECT_GT(space.advance, 0.0f);
    EXPECT_GT(ink(font.Rasterise(U'\u00E9', 32)), 0) << "é, a composite glyph";
    EXPECT_EQ(font.GlyphIndex(U'\U0010FFFF'), 0);
}

} // namespace
} // namespace rl::test
