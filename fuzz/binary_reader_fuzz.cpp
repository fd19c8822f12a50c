// Feeds arbitrary bytes to the binary save-file reader and to both model decoders. Anything but a
// SerializationError (a crash, a sanitizer report, another exception, a timeout or a memory blow-up)
// is a finding. Whatever is accepted must also survive being written and read again unchanged.

#include "engine/serialization/nrbf_reader.h"
#include "engine/serialization/nrbf_writer.h"
#include "fuzz/round_trip.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    try {
        rl::nrbf::ClassPtr root = rl::nrbf::ReadNrbf(bytes);
        if (!rl::nrbf::SameClass(*rl::nrbf::ReadNrbf(rl::nrbf::WriteNrbf(*root)), *root)) std::abort();
    } catch (const rl::SerializationError&) {
    }
    rl::fuzz::RequireBinaryModelsRoundTrip(bytes);
    return 0;
}
