// Feeds arbitrary text to the XML model decoding of both saved models. Anything but a
// SerializationError is a finding, and whatever is accepted must survive being written and read
// again unchanged.

#include "fuzz/round_trip.h"
#include "game/persistence/xml_model_encoding.h"

#include <cstdint>
#include <string_view>

namespace {

template <class Model>
void RequireXmlRoundTrip(std::string_view text) {
    rl::fuzz::RequireRoundTrip(text, rl::DecodeXmlModel<Model>, rl::EncodeXmlModel<Model>);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RequireXmlRoundTrip<rl::CarsData>(text);
    RequireXmlRoundTrip<rl::ConstructionPlacementModel>(text);
    return 0;
}
