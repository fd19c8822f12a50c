#pragma once
// Reads an [MS-NRBF] stream of untrusted bytes into an object graph. Accepts every record shape the
// platform's formatter writes for plain object graphs (in any order it may choose: libraries anywhere,
// references forward and backward, any ids), and rejects everything else with a SerializationError
// that says what is wrong and at which byte. Memory and time stay proportional to the input.
// References are followed from the root, and everything it reaches is checked against its declared
// type; objects that nothing reaches are kept out of the graph, unchecked.

#include "engine/serialization/nrbf_document.h"
#include "engine/serialization/nrbf_value.h"

#include <cstdint>
#include <span>

namespace rl::nrbf {

// The document's names and strings are views into bytes, which must outlive it. Its root is the
// object the header names; it must be a class record.
Document ReadNrbfDocument(std::span<const uint8_t> bytes);
// The same as a tree that owns what it holds.
ClassPtr ReadNrbf(std::span<const uint8_t> bytes);

} // namespace rl::nrbf
