/*
 * Supplies the binary encoding to the base class, whose set-up must have found the codec before
 * either hook runs.
 */
#pragma once
// The model file in the platform's binary object-graph format.

#include "game/persistence/file_model_serializer.h"

namespace rl {

class BinaryModelSerializer final : public FileModelSerializer {
public:
    static void Reflect(TypeBuilder<BinaryModelSerializer>& t) { t.Base<FileModelSerializer>(); }

protected:
    std::string SerializeViaFormatter(const void* model) override {
        // No key is needed: the codec demands one only for Rijndael.
        return Codec().encode(model, ModelFileEncoding::Binary, nullptr);
    }
    std::any DeserializeViaFormatter(std::string_view bytes) override {
        return Codec().decode(bytes, ModelFileEncoding::Binary, nullptr);
    }
};

} // namespace rl
