/*
 * Answers three questions about primitive type codes: how wide the encoding is, whether a byte is
 * a valid code, and what to call it in messages. The answers have to agree with the enum, so a new
 * code needs a change in each function.
 */
#include "engine/serialization/nrbf_format.h"

#include <iterator>

namespace rl::nrbf {

int FixedSize(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte:
        return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
        return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
        return 4;
    case PrimitiveType::Double:
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
        return 8;
    case PrimitiveType::Char:
    case PrimitiveType::Decimal:
        return 0;
    }
    return 0;
}

bool IsPrimitiveType(uint8_t code) {
    return code >= 1 && code <= 16 && code != 4;
}

std::string_view PrimitiveTypeName(PrimitiveType type) {
    static constexpr std::string_view names[] = {
        "",      "Boolean", "Byte",   "Char",     "",         "Decimal", "Double", "Int16", "Int32",
        "Int64", "SByte",   "Single", "TimeSpan", "DateTime", "UInt16",  "UInt32", "UInt64"};
    // The code is the index, so 0 and 4 hold empty names to keep later entries in place; UInt64 is
    // 16, the last.
    auto code = static_cast<std::size_t>(type);
    return code < std::size(names) ? names[code] : "";
}

} // namespace rl::nrbf
