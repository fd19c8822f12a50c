// Feeds arbitrary bytes to the importers of designer files, the first byte picking which: 0 an
// image, 1 a model (.gltf or .glb, naming no file it could read), 2 a sound decoded whole, 3 music
// streamed a chunk at a time, 4 a font, checked and then rasterised at a few sizes. An ImportError
// is the only acceptable refusal, and whatever is accepted must be what the importer promises:
// every index inside its mesh, every pixel and sample where the sizes say.

#include "engine/assets/import/font_import.h"
#include "engine/assets/import/image_import.h"
#include "engine/assets/import/import_error.h"
#include "engine/assets/import/model_import.h"
#include "engine/assets/import/sound_import.h"

#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

void Require(bool holds) {
    if (!holds) std::abort();
}

void CheckImage(const rl::ImageData& image) {
    Require(image.width > 0 && image.height > 0 && image.width <= rl::kMaxImageSide &&
            image.height <= rl::kMaxImageSide);
    Require(image.rgba.size() == std::size_t(image.width) * std::size_t(image.height) * 4);
}

void CheckModel(const rl::ModelData& model) {
    std::size_t vertices = 0, indices = 0;
    for (const rl::ModelMesh& mesh : model.meshes) {
        vertices += mesh.vertices.size();
        indices += mesh.indices.size();
        Require(mesh.indices.size() % 3 == 0);
        for (uint32_t index : mesh.indices)
            Require(index < mesh.vertices.size());
        Require(mesh.material >= -1 && mesh.material < int(model.materials.size()));
    }
    Require(vertices <= rl::kMaxModelVertices && indices <= rl::kMaxModelIndices);
    for (const rl::ModelMaterial& material : model.materials)
        Require(material.baseColorImage >= -1 && material.baseColorImage < int(model.images.size()));
    for (const rl::ImageData& image : model.images)
        CheckImage(image);
}

void CheckSound(int sampleRate, int channels) {
    Require(channels == 1 || channels == 2);
    Require(sampleRate >= rl::kMinSampleRate && sampleRate <= rl::kMaxSampleRate);
}

void StreamMusic(std::span<const uint8_t> file) {
    auto shared = std::make_shared<const std::vector<uint8_t>>(file.begin(), file.end());
    const std::unique_ptr<rl::MusicStream> stream = rl::MusicStream::Open(shared);
    CheckSound(stream->SampleRate(), stream->Channels());
    std::vector<int16_t> chunk(333 * std::size_t(stream->Channels()));
    for (int pass = 0; pass < 2; ++pass) {
        while (std::size_t frames = stream->Read(chunk))
            Require(frames <= 333);
        stream->Rewind();
    }
}

void RasteriseSome(std::span<const uint8_t> file) {
    const rl::FontData font(std::vector<uint8_t>(file.begin(), file.end()));
    for (char32_t codepoint :
         {U'A', U'g', U'\u00E9', U'\u4E00', U'\U0001F600', char32_t(file.size() % 0x300)}) {
        Require(font.GlyphIndex(codepoint) >= 0 && font.GlyphIndex(codepoint) < font.GlyphCount());
        for (int height : {9, 48}) {
            try {
                const rl::GlyphBitmap glyph = font.Rasterise(codepoint, height);
                Require(glyph.coverage.size() == std::size_t(glyph.width) * std::size_t(glyph.height));
                Require(glyph.width <= rl::kMaxGlyphSide && glyph.height <= rl::kMaxGlyphSide);
            } catch (const rl::ImportError&) { // too large to rasterise: refused, as it should be
            }
        }
    }
    (void)font.Metrics(16);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::span<const uint8_t> file(data + 1, size - 1);
    try {
        switch (data[0] % 5) {
        case 0:
            CheckImage(rl::DecodeImage(file));
            break;
        case 1:
            CheckModel(
                rl::DecodeModel(file, "models/fuzz.gltf", [](const std::string&) { return std::nullopt; }));
            break;
        case 2: {
            const rl::SoundData sound = rl::DecodeSound(file);
            CheckSound(sound.sampleRate, sound.channels);
            Require(sound.samples.size() % std::size_t(sound.channels) == 0);
            Require(sound.samples.size() <= rl::kMaxSoundSamples);
            break;
        }
        case 3:
            StreamMusic(file);
            break;
        default:
            RasteriseSome(file);
            break;
        }
    } catch (const rl::ImportError&) {
    }
    return 0;
}
