#pragma once
// Numeric codes of the [MS-NRBF] record format that the reader, the writer and both forms of a graph
// (nrbf_document.h, nrbf_value.h) use.

#include <cstdint>
#include <string_view>

namespace rl::nrbf {

enum class RecordType : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum class BinaryArrayType : uint8_t { Single = 0 };

enum class PrimitiveType : uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

// Byte size of a primitive's encoding; 0 for Char (one UTF-8 sequence) and Decimal (a string), and
// for codes that are no primitive type at all (see IsPrimitiveType).
int FixedSize(PrimitiveType type);
bool IsPrimitiveType(uint8_t code);
std::string_view PrimitiveTypeName(PrimitiveType type);

// How a member's or an array element's type is declared.
enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

} // namespace rl::nrbf
