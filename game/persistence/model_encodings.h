#pragma once
// The encodings of the saved models (CarsData, ConstructionPlacementModel): the platform's binary
// object-graph format and JSON. Decoding throws SerializationError with a message saying what is
// wrong; members are matched by name, unknown ones are ignored and missing ones keep their defaults.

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

template <class Model>
nlohmann::json ToJson(const Model& model);
template <class Model>
Model FromJson(const nlohmann::json& json);

#define RL_SAVED_MODEL(Model)                                                                                \
    extern template std::vector<uint8_t> EncodeBinary<Model>(const Model&);                                  \
    extern template Model DecodeBinary<Model>(std::span<const uint8_t>);                                     \
    extern template nlohmann::json ToJson<Model>(const Model&);                                              \
    extern template Model FromJson<Model>(const nlohmann::json&);
RL_SAVED_MODEL(CarsData)
RL_SAVED_MODEL(ConstructionPlacementModel)
#undef RL_SAVED_MODEL

} // namespace rl
