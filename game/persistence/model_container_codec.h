#pragma once
// The one place that knows how each persistent model is kept in a file: for every model class, its
// binary and XML forms, the Base64 and Rijndael wrappings of the binary form, and its JSON form
// for the `ridgeline model` command. The serializers and that command both go through it.
//
// A model type has a codec once it is registered (DefineModel, model_container_types.h): the
// codec is made from the type's description (model_codec_of.h) and found by the type itself.

#include "engine/core/type_info.h"
#include "engine/serialization/rijndael.h"

#include <any>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace rl {

enum class ModelFileEncoding { Binary, Xml, Base64, Rijndael };

struct ModelCodec {
    TypeId type = nullptr;
    std::string_view className;
    // `key` is needed for Rijndael only (ArgumentNullError "key" without it). Encoding throws
    // SerializationError for a model that the readers would refuse (over a limit of
    // serialization_limits.h, or with text the encoding cannot carry); decoding, for bytes that are
    // not a model of this class in this encoding.
    std::string (*encode)(const void* model, ModelFileEncoding encoding, const RijndaelKey* key) = nullptr;
    std::any (*decode)(std::string_view bytes, ModelFileEncoding encoding, const RijndaelKey* key) = nullptr;
    // The JSON form, member names as keys, of a model as decode answers it.
    nlohmann::json (*toJson)(const std::any& model) = nullptr;
    // The file content for a model given in JSON; SerializationError when the JSON is not one.
    std::string (*encodeJson)(const nlohmann::json& json, ModelFileEncoding encoding,
                              const RijndaelKey* key) = nullptr;
};

// Makes the codec's model type a persistent model. InvalidOperationError for a type or a class
// name that has one already: the files of two models must never be read as each other's.
void RegisterModelCodec(const ModelCodec& codec);

// Null for a type that is not a registered persistent model.
const ModelCodec* FindModelCodec(TypeId modelType);
const ModelCodec* FindModelCodec(std::string_view className);

} // namespace rl
