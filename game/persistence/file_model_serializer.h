#pragma once
// A serializer that keeps the model in one file of the data folder, named by the designer-set
// _fileName. Every write is durable and atomic: the file holds the previous model or the new one,
// never a torn or empty mix, whenever the process dies; a model the file holds already is not
// written again. A file that cannot be read is moved aside (logged, "<name>.unreadable-<time>")
// before the first write replaces it, so a damaged save is never lost to a fresh empty model.

#include "game/persistence/model_container_codec.h"
#include "game/persistence/model_serializer.h"

#include <filesystem>
#include <optional>
#include <string>

namespace rl {

class FileModelSerializer : public ModelSerializer {
public:
    // Where every model file lives: the application sets its data folder at start-up; until then
    // the default one.
    static void SetDataFolder(std::filesystem::path folder);
    static const std::filesystem::path& DataFolder();

    // Set up: the data folder joined with _fileName.
    const std::filesystem::path& FilePath() const { return _path; }

    static void Reflect(TypeBuilder<FileModelSerializer>& t) {
        t.Base<ModelSerializer>().Field("_fileName", &FileModelSerializer::_fileName);
    }

protected:
    // Refuses (ArgumentError) a file name that is empty, has a path separator or is "." or "..":
    // designer data never chooses a folder. Also refuses a model type without a codec.
    void SetUpProcedure(TypeId modelType) override;
    void SerializeIfSetUp(const void* model) override;
    bool TryDeserializeIfSetUp(std::any& model) override;
    // Every write is on the storage when it returns; there is nothing left to flush.
    void FlushIfSetUp() override {}

    virtual std::string SerializeViaFormatter(const void* model) = 0;
    virtual std::any DeserializeViaFormatter(std::string_view bytes) = 0;

    const ModelCodec& Codec() const { return *_codec; }

    std::string _fileName = "file.save";

private:
    const ModelCodec* _codec = nullptr;
    std::filesystem::path _path;
    // Why the file on disk could not be read, until it has been moved aside.
    std::optional<std::string> _unreadableReason;
};

} // namespace rl
