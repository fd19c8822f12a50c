#pragma once
// The binary model file passed through a transform: Base64 text, or the Rijndael cipher keyed by
// the device's unique identifier (so a save copied to another device does not read there). Each
// Rijndael write starts with its own random IV, which is what lets a later run read it back.

#include "engine/serialization/rijndael.h"
#include "game/persistence/file_model_serializer.h"

#include <optional>

namespace rl {

enum class Encryption { Base64 = 0, RijndaelManaged = 1 };

class SecureModelSerializer final : public FileModelSerializer {
public:
    static void Reflect(TypeBuilder<SecureModelSerializer>& t) {
        t.Base<FileModelSerializer>().Field("_encryption", &SecureModelSerializer::_encryption);
    }

protected:
    void SetUpProcedure(TypeId modelType) override;
    std::string SerializeViaFormatter(const void* model) override;
    std::any DeserializeViaFormatter(std::string_view bytes) override;

private:
    ModelFileEncoding FileEncoding() const;

    Encryption _encryption = Encryption::Base64;
    std::optional<RijndaelKey> _key;
};

} // namespace rl
