#pragma once
// Writes an object graph in the [MS-NRBF] record format, in the record shapes the platform's binary
// formatter produces, so files we write and files it writes read the same either way.

#include "engine/serialization/nrbf_document.h"
#include "engine/serialization/nrbf_value.h"

#include <cstdint>
#include <vector>

namespace rl::nrbf {

// The document's root is written as object 1. Throws SerializationError if a primitive does not have
// the type its member or array declares.
std::vector<uint8_t> WriteNrbfDocument(const Document& document);
// The same for a tree.
std::vector<uint8_t> WriteNrbf(const ClassRecord& root);

} // namespace rl::nrbf
