// Feeds arbitrary text to the XML model decoding of both saved models. Anything but a
// SerializationError is a finding, and whatever is accepted must survive being written and read
// again unchanged, but for line breaks: a carriage return (from a character reference) is written
// out and reads back as a line feed, as with the platform's serializer.

#include "fuzz/round_trip.h"
#include "game/persistence/xml_model_encoding.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

void UseLineFeeds(nlohmann::json& json) {
    if (json.is_string()) {
        std::string text = json.get<std::string>();
        for (std::size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r', at))
            text.replace(at, text.compare(at, 2, "\r\n") == 0 ? 2 : 1, "\n");
        json = text;
    } else if (json.is_structured()) {
        for (nlohmann::json& item : json)
            UseLineFeeds(item);
    }
}

template <class Model>
Model WithLineFeeds(const Model& model) {
    nlohmann::json json = rl::ToJson(model);
    UseLineFeeds(json);
    return rl::FromJson<Model>(json);
}

template <class Model>
void RequireXmlRoundTrip(std::string_view text) {
    rl::fuzz::RequireRoundTrip(text, rl::DecodeXmlModel<Model>, rl::EncodeXmlModel<Model>,
                               WithLineFeeds<Model>);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RequireXmlRoundTrip<rl::CarsData>(text);
    RequireXmlRoundTrip<rl::ConstructionPlacementModel>(text);
    return 0;
}
