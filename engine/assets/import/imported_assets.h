#pragma once
// Assets made from files that are not designer JSON: models, images, sounds, music and fonts.
// Designer data refers to one as to any asset, by its content path in a reference of its type
// ({"asset": "models/ramp.gltf"} in a Ref<Model> field); the content's import store
// (import_store.h) makes it, named by that path, and destroys it with the last template or scene
// that refers to it. What it holds is what its importer made of the file, and does not change.

#include "engine/assets/import/font_import.h"
#include "engine/assets/import/image_import.h"
#include "engine/assets/import/model_import.h"
#include "engine/assets/import/sound_import.h"
#include "engine/core/type_builder.h"
#include "engine/scene/asset.h"

#include <map>
#include <memory>
#include <utility>

namespace rl {

template <class D>
class ImportedAsset : public Asset {
public:
    using DataType = D;
    const D& Data() const { return *_data; }
    // Shared, for a holder that may outlive the asset: a sound the audio thread is still reading.
    const std::shared_ptr<const D>& SharedData() const { return _data; }

protected:
    ImportedAsset() = default;

private:
    friend struct ImportAccess;
    std::shared_ptr<const D> _data;
};

// Meshes and their materials from a glTF file.
class Model final : public ImportedAsset<ModelData> {
public:
    static void Reflect(TypeBuilder<Model>& t) { t.Base<Asset>(); }
};

class Image final : public ImportedAsset<ImageData> {
public:
    static void Reflect(TypeBuilder<Image>& t) { t.Base<Asset>(); }
};

// Decoded whole: for short sounds played often.
class Sound final : public ImportedAsset<SoundData> {
public:
    static void Reflect(TypeBuilder<Sound>& t) { t.Base<Asset>(); }
};

// Decoded while it plays, from the file kept as it is.
class Music final : public ImportedAsset<MusicData> {
public:
    // A stream of its own from the first frame; streams of one piece of music are independent.
    std::unique_ptr<MusicStream> OpenStream() const { return MusicStream::Open(Data().file); }

    static void Reflect(TypeBuilder<Music>& t) { t.Base<Asset>(); }
};

class Font final : public ImportedAsset<FontData> {
public:
    // Rasterised the first time it is asked for at that height, then kept. Main thread only.
    const GlyphBitmap& Glyph(char32_t codepoint, int pixelHeight) const;
    FontMetrics Metrics(int pixelHeight) const { return Data().Metrics(pixelHeight); }
    std::size_t RasterisedGlyphCount() const { return _glyphs.size(); }

    static void Reflect(TypeBuilder<Font>& t) { t.Base<Asset>(); }

private:
    mutable std::map<std::pair<char32_t, int>, GlyphBitmap> _glyphs;
};

// For the import store only: an imported asset gets its data once, when it is made.
struct ImportAccess {
    template <class A>
    static void SetData(A& asset, std::shared_ptr<const typename A::DataType> data) {
        asset._data = std::move(data);
    }
};

void RegisterImportedAssetTypes();

} // namespace rl
