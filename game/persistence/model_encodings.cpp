// The game's own models' encodings, compiled once for every file that uses them.
#include "game/persistence/model_encodings.h"

namespace rl {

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
