#pragma once
// Numeric codes of the [MS-NRBF] record format that both the reader and the writer use, and the limits
// that keep a hostile file from costing more than a legitimate one ever could.

#include <cstddef>
#include <cstdint>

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

// Model files are a few kilobytes; anything near these limits is not one of ours.
inline constexpr std::size_t kMaxInputBytes = 16u << 20;
// Members and array items over the whole file. Null runs let a few bytes stand for many items, so the
// input size alone does not bound them.
inline constexpr std::size_t kMaxValueSlots = 1u << 18;
// Bytes of string copies the resolved graph may hold, counting a string once per reference to it.
inline constexpr std::size_t kMaxStringBytes = 2 * kMaxInputBytes;
// Inline records inside inline records, and chains of references followed while resolving.
inline constexpr int kMaxDepth = 64;

} // namespace rl::nrbf
