#include "game/persistence/file_model_serializer.h"

#include "engine/core/errors.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/durable_file.h"
#include "game/persistence/model_file.h"

namespace rl {

namespace {

std::filesystem::path& DataFolderSetting() {
    static std::filesystem::path folder = DefaultDataFolder();
    return folder;
}

// Whether the file holds exactly `bytes`; a file that cannot be read is written over as before.
bool HoldsAlready(const std::filesystem::path& path, const std::string& bytes) {
    try {
        const std::optional<std::string> held = ReadModelFile(path);
        return held && *held == bytes;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

void FileModelSerializer::SetDataFolder(std::filesystem::path folder) {
    DataFolderSetting() = std::move(folder);
}

const std::filesystem::path& FileModelSerializer::DataFolder() {
    return DataFolderSetting();
}

void FileModelSerializer::SetUpProcedure(TypeId modelType) {
    if (_fileName.empty() || _fileName == "." || _fileName == ".." ||
        _fileName.find_first_of("/\\") != std::string::npos)
        throw ArgumentError("The model file name '" + _fileName + "' must be a plain file name.");
    _codec = FindModelCodec(modelType);
    if (!_codec) throw ArgumentError("There is no file encoding for the model type " + modelType->name + ".");
    std::filesystem::create_directories(DataFolder());
    _path = DataFolder() / _fileName;
}

void FileModelSerializer::SerializeIfSetUp(const void* model) {
    const std::string bytes = SerializeViaFormatter(model);
    if (_unreadableReason) {
        BackUpUnreadableFile(_path, *_unreadableReason);
        _unreadableReason.reset();
    } else if (HoldsAlready(_path, bytes)) {
        // Containers write back whenever they are disabled, so every game scene load ends with its
        // unchanged models; the durable write's flush to the storage is what would cost.
        return;
    }
    WriteFileDurably(_path, bytes);
}

bool FileModelSerializer::TryDeserializeIfSetUp(std::any& model) {
    // The error is raised outside the try, so a listener's own failure is not taken for the file's.
    std::string error;
    try {
        const std::optional<std::string> bytes = ReadModelFile(_path);
        if (bytes && !bytes->empty()) {
            model = DeserializeViaFormatter(*bytes);
            _unreadableReason.reset();
            return true;
        }
        error = "The stream is empty.";
    } catch (const std::exception& e) {
        error = e.what();
        _unreadableReason = error;
    }
    OnDeserializationError(error);
    return false;
}

} // namespace rl
