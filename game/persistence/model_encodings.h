#pragma once
// The encodings of the saved models (CarsData, ConstructionPlacementModel): the platform's binary
// object-graph format and JSON. Decoding throws SerializationError with a message saying what is
// wrong, naming the member. Members are matched by name: a missing one is an error in both, an
// unknown one is skipped in binary files (as the platform's reader skips it) and an error in JSON.

#include "engine/serialization/nrbf_reader.h"
#include "engine/serialization/nrbf_writer.h"
#include "engine/serialization/serialization_error.h"
#include "game/persistence/cars_data.h"
#include "game/persistence/construction_placement_model.h"
#include "game/persistence/model_binding.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rl {

// Defined here so that any described model has them (a test's among them); the game's own models
// are compiled once, in model_encodings.cpp.

template <class Model>
std::vector<uint8_t> EncodeBinary(const Model& model) {
    return nrbf::WriteNrbfDocument(binding::DocumentOf(model));
}

template <class Model>
Model DecodeBinary(std::span<const uint8_t> bytes) {
    const nrbf::Document document = nrbf::ReadNrbfDocument(bytes);
    const nrbf::ClassEntry& root = document.Classes[document.Root];
    const std::string_view stored = document.LayoutOf(root).Name;
    const std::string_view name = ModelDescription<Model>::ClassName;
    // Another model's file read by mistake would otherwise come out as an empty model.
    if (stored != name)
        throw SerializationError("file holds a '" + std::string(stored) + "', not a '" + std::string(name) +
                                 "'");
    Model model;
    binding::FieldPositions<Model> positions;
    binding::FieldsFromRecord(document, root, model, binding::Path{.Member = name}, positions);
    return model;
}

// SerializationError naming the member when a list or a string of model is over its limit
// (serialization_limits.h) or a string is not UTF-8: a model that no reader would take back.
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

#define RL_SAVED_MODEL(Model)                                                                                \
    extern template std::vector<uint8_t> EncodeBinary<Model>(const Model&);                                  \
    extern template Model DecodeBinary<Model>(std::span<const uint8_t>);                                     \
    extern template void RequireWritable<Model>(const Model&);                                               \
    extern template nlohmann::json ToJson<Model>(const Model&);                                              \
    extern template Model FromJson<Model>(const nlohmann::json&);
RL_SAVED_MODEL(CarsData)
RL_SAVED_MODEL(ConstructionPlacementModel)
#undef RL_SAVED_MODEL

} // namespace rl
