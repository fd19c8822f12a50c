#pragma once
// The codec of any described model (model_description.h), made from its description alone: its
// binary and XML forms, the Base64 and Rijndael wrappings of the binary form, and its JSON form.

#include "engine/core/errors.h"
#include "engine/serialization/base64.h"
#include "engine/serialization/serialization_limits.h"
#include "game/persistence/model_container_codec.h"
#include "game/persistence/model_encodings.h"
#include "game/persistence/xml_model_encoding.h"

#include <span>

namespace rl {

namespace model_codec_detail {

inline const RijndaelKey& RequireKey(const RijndaelKey* key) {
    if (!key) throw ArgumentNullError("key");
    return *key;
}

template <class T>
std::string EncodeIn(const T& model, ModelFileEncoding encoding, const RijndaelKey* key) {
    if (encoding == ModelFileEncoding::Xml) return EncodeXmlModel(model);
    const std::vector<uint8_t> binary = EncodeBinary(model);
    std::string bytes(binary.begin(), binary.end());
    if (encoding == ModelFileEncoding::Base64) return EncodeBase64(bytes);
    if (encoding == ModelFileEncoding::Rijndael) return EncryptRijndael(bytes, RequireKey(key));
    return bytes;
}

// Refuses what the readers would refuse, before anything is written: a list or a string over its
// limit, and a file over the size limit (XML and Base64 make a file larger than its model).
template <class T>
std::string Encode(const void* model, ModelFileEncoding encoding, const RijndaelKey* key) {
    const T& typed = *static_cast<const T*>(model);
    RequireWritable(typed);
    std::string bytes = EncodeIn(typed, encoding, key);
    RequireFileWithinLimit("the encoded " + std::string(ModelDescription<T>::ClassName), bytes.size());
    return bytes;
}

template <class T>
std::any Decode(std::string_view bytes, ModelFileEncoding encoding, const RijndaelKey* key) {
    // Before the transforms, which would copy the whole of it.
    RequireFileWithinLimit("the file", bytes.size());
    if (encoding == ModelFileEncoding::Xml) return DecodeXmlModel<T>(bytes);
    const auto binary = [](std::string_view text) {
        return std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    };
    if (encoding == ModelFileEncoding::Binary) return DecodeBinary<T>(binary(bytes));
    const std::string decoded =
        encoding == ModelFileEncoding::Base64 ? DecodeBase64(bytes) : DecryptRijndael(bytes, RequireKey(key));
    return DecodeBinary<T>(binary(decoded));
}

} // namespace model_codec_detail

template <DescribedModel T>
ModelCodec ModelCodecOf() {
    return {TypeOf<T>(),
            ModelDescription<T>::ClassName,
            &model_codec_detail::Encode<T>,
            &model_codec_detail::Decode<T>,
            [](const std::any& model) { return ToJson(std::any_cast<const T&>(model)); },
            [](const nlohmann::json& json, ModelFileEncoding encoding, const RijndaelKey* key) {
                const T model = FromJson<T>(json);
                return model_codec_detail::Encode<T>(&model, encoding, key);
            }};
}

} // namespace rl
