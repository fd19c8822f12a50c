#pragma once
// Reads an [MS-NRBF] stream of untrusted bytes into an object graph. Accepts every record shape the
// platform's formatter writes for plain object graphs (in any order it may choose: libraries anywhere,
// references forward and backward, any ids), and rejects everything else with a SerializationError
// that says what is wrong and at which byte. Memory and time stay proportional to the input.

#include "engine/serialization/nrbf_value.h"

#include <cstdint>
#include <span>

namespace rl::nrbf {

// The root object named by the header; it must be a class record.
ClassPtr ReadNrbf(std::span<const uint8_t> bytes);

} // namespace rl::nrbf
