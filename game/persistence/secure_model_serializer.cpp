/*
 * Runs the model through its codec as Base64 or Rijndael, as the _encryption field selects.
 */
#include "game/persistence/secure_model_serializer.h"

#include "engine/storage/device_id.h"

namespace rl {

void SecureModelSerializer::SetUpProcedure(TypeId modelType) {
    FileModelSerializer::SetUpProcedure(modelType);
    // The key is made once, at set-up, and kept for every later read and write.
    if (_encryption == Encryption::RijndaelManaged)
        _key = RijndaelKey::FromDeviceId(DeviceUniqueIdentifier(DataFolder()));
}

ModelFileEncoding SecureModelSerializer::FileEncoding() const {
    return _encryption == Encryption::RijndaelManaged ? ModelFileEncoding::Rijndael : ModelFileEncoding::Base64;
}

std::string SecureModelSerializer::SerializeViaFormatter(const void* model) {
    // Base64 leaves _key empty and passes null, which the codec accepts for every encoding but
    // Rijndael.
    return Codec().encode(model, FileEncoding(), _key ? &*_key : nullptr);
}

std::any SecureModelSerializer::DeserializeViaFormatter(std::string_view bytes) {
    return Codec().decode(bytes, FileEncoding(), _key ? &*_key : nullptr);
}

} // namespace rl
