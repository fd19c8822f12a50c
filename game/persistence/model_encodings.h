#pragma once
// The encodings of the saved models (CarsData, ConstructionPlacementModel): the platform's binary
// object-graph format and JSON. Decoding throws SerializationError with a message saying what is
// wrong, naming the member. Members are matched by name: a missing one is an error in both, an
// unknown one is skipped in binary files (as the platform's reader skips it) and an error in JSON.

#include "engine/serialization/serialization_error.h"
#include "game/persistence/cars_data.h"
#include "game/persistence/construction_placement_model.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>
#include <vector>

namespace rl {

template <class Model>
std::vector<uint8_t> EncodeBinary(const Model& model);
template <class Model>
Model DecodeBinary(std::span<const uint8_t> bytes);

// SerializationError naming the member when a list or a string of model is over its limit
// (serialization_limits.h) or a string is not UTF-8: a model that no reader would take back.
template <class Model>
void RequireWritable(const Model& model);

template <class Model>
nlohmann::json ToJson(const Model& model);
template <class Model>
Model FromJson(const nlohmann::json& json);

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
