#pragma once
// How big a model file and the model in it may be. The writers refuse a model over these and the
// readers refuse a file over them, from these same numbers, so that every file written reads back and
// whatever is read can be written again. Model files are a few kilobytes: anything near the limits is
// not one of ours, and the limits keep a hostile file from costing more than a legitimate one could.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace rl {

// A stored model file in any encoding, and the JSON the model command reads.
inline constexpr std::size_t kMaxFileBytes = 16u << 20;
// Items of one list of a model.
inline constexpr std::size_t kMaxListItems = 1u << 16;
// UTF-8 bytes of one string of a model: the strings are ids, short names.
inline constexpr std::size_t kMaxTextBytes = 256;

namespace nrbf {

// What one file's object graph may cost the binary reader, enough for the largest model within the
// limits above (every list full, every string at its limit). Value slots: members and array items
// over the whole file; null runs let a few bytes stand for many items, so the file size alone does
// not bound them.
inline constexpr std::size_t kMaxValueSlots = 1u << 19;
// Bytes of string copies the resolved graph may hold, counting a string once per reference to it.
inline constexpr std::size_t kMaxStringBytes = 2 * kMaxFileBytes;
// Inline records inside inline records, and chains of references followed while resolving.
inline constexpr int kMaxDepth = 64;

} // namespace nrbf

// Each throws SerializationError naming `what`/`where` (a file, a member, an element): for input of
// `size` bytes over kMaxFileBytes; for a list of `items` over kMaxListItems; for a string over
// kMaxTextBytes or one that is not UTF-8.
void RequireFileWithinLimit(std::string_view what, std::size_t size);
void RequireListWithinLimit(std::string_view where, std::size_t items);
void RequireTextWithinLimit(std::string_view where, std::string_view text);

// What the last two would say after naming `where` ("has 70000 items, over the limit of 65536"), for
// a caller that spells out where only when there is something to say; nothing when within the limits.
std::optional<std::string> ListLimitFault(std::size_t items);
std::optional<std::string> TextLimitFault(std::string_view text);

} // namespace rl
