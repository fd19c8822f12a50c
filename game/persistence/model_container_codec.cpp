/*
 * Holds the program's one list of model codecs, filled by registration and searched from front to
 * back by type or by class name. Nothing removes an entry, so a pointer answered by either lookup
 * stays good until the program ends.
 */
#include "game/persistence/model_container_codec.h"

#include "engine/core/errors.h"

#include <deque>
#include <string>

namespace rl {

namespace {

// A deque, so that the codecs handed out stay where they are as more are registered.
std::deque<ModelCodec>& Codecs() {
    // Built on the first call, so the list exists however early a registration runs.
    static std::deque<ModelCodec> codecs;
    return codecs;
}

} // namespace

void RegisterModelCodec(const ModelCodec& codec) {
    if (!codec.type) throw ArgumentNullError("codec.type");
    // Both checks finish before the push, so a refused codec leaves the list as it was.
    for (const ModelCodec& known : Codecs()) {
        if (known.type == codec.type)
            throw InvalidOperationError("The model type " + codec.type->name + " is registered twice.");
        if (known.className == codec.className)
            throw InvalidOperationError("Two model types are registered as " + std::string(codec.className) +
                                        ".");
    }
    Codecs().push_back(codec);
}

const ModelCodec* FindModelCodec(TypeId modelType) {
    for (const ModelCodec& codec : Codecs())
        if (codec.type == modelType) return &codec;
    return nullptr;
}

const ModelCodec* FindModelCodec(std::string_view className) {
    for (const ModelCodec& codec : Codecs())
        if (codec.className == className) return &codec;
    return nullptr;
}

} // namespace rl
