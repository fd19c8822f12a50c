#pragma once
// The model file as the platform's XML serializer writes it.

#include "game/persistence/file_model_serializer.h"

namespace rl {

class XmlModelSerializer final : public FileModelSerializer {
public:
    static void Reflect(TypeBuilder<XmlModelSerializer>& t) { t.Base<FileModelSerializer>(); }

protected:
    std::string SerializeViaFormatter(const void* model) override {
        return Codec().encode(model, ModelFileEncoding::Xml, nullptr);
    }
    std::any DeserializeViaFormatter(std::string_view bytes) override {
        return Codec().decode(bytes, ModelFileEncoding::Xml, nullptr);
    }
};

} // namespace rl
