/*
 * Turns models into binary object graphs or JSON and back, and compiles those functions for the
 * game's own models. The work on fields is done in the binding functions, driven by each model's
 * ModelDescription; the functions here add the check of the root class and start the path that
 * errors are reported under.
 */
#include "game/persistence/model_encodings.h"

#include "engine/serialization/nrbf_reader.h"
#include "engine/serialization/nrbf_writer.h"
#include "game/persistence/model_binding.h"

namespace rl {

template <class Model>
std::vector<uint8_t> EncodeBinary(const Model& model) {
    return nrbf::WriteNrbfDocument(binding::DocumentOf(model));
}

template <class Model>
Model DecodeBinary(std::span<const uint8_t> bytes) {
    const nrbf::Document document = nrbf::ReadNrbfDocument(bytes);
    // Root is an index into Classes, and the class name is kept in the entry's layout, not in the
    // entry itself.
    const nrbf::ClassEntry& root = document.Classes[document.Root];
    const std::string_view stored = document.LayoutOf(root).Name;
    const std::string_view name = ModelDescription<Model>::ClassName;
    // Another model's file read by mistake would otherwise come out as an empty model.
    if (stored != name)
        throw SerializationError("file holds a '" + std::string(stored) + "', not a '" + std::string(name) +
                                 "'");
    Model model;
    // Local to the call, so nothing in it carries over to the next file.
    binding::FieldPositions<Model> positions;
    binding::FieldsFromRecord(document, root, model, binding::Path{.Member = name}, positions);
    return model;
}

// Answers nothing: returning at all means the model passed.
template <class Model>
void RequireWritable(const Model& model) {
    binding::RequireWithinLimits(model, binding::Path{.Member = ModelDescription<Model>::ClassName});
}

template <class Model>
nlohmann::json ToJson(const Model& model) {
    return binding::JsonOf(model);
}

template <class Model>
Model FromJson(const nlohmann::json& json) {
    return binding::FromJsonValue<Model>(json, binding::Path{.Member = ModelDescription<Model>::ClassName});
}

// The header declares these same instantiations extern, so users of it do not compile their own. A
// model listed there but not here would fail to link.
#define RL_SAVED_MODEL(Model)                                                                                \
    template std::vector<uint8_t> EncodeBinary<Model>(const Model&);                                         \
    template Model DecodeBinary<Model>(std::span<const uint8_t>);                                            \
    template void RequireWritable<Model>(const Model&);                                                      \
    template nlohmann::json ToJson<Model>(const Model&);                                                     \
    template Model FromJson<Model>(const nlohmann::json&);
RL_SAVED_MODEL(CarsData)
RL_SAVED_MODEL(ConstructionPlacementModel)
#undef RL_SAVED_MODEL

} // namespace rl
