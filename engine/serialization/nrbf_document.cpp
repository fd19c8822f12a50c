/*
 * Fills and reads the flat tables of an object graph. A layout covers a run of rows in the member
 * tables, and a class or array covers a run of Slots; the accessors cut those runs out as spans.
 * Since the Add methods append at the end, a layout needs all its members before AddClass reserves
 * slots by its member count.
 */
#include "engine/serialization/nrbf_document.h"

namespace rl::nrbf {

bool TypeView::operator==(const TypeView& other) const {
    if (Kind != other.Kind) return false;
    switch (Kind) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray:
        return Primitive == other.Primitive;
    case BinaryType::SystemClass:
        return ClassName == other.ClassName;
    case BinaryType::Class:
        return ClassName == other.ClassName && Library == other.Library;
    // The other kinds carry no further detail, so equal kinds are enough.
    default:
        return true;
    }
}

std::optional<int32_t> Slot::AsInt32() const {
    if (Kind != SlotKind::Primitive || Type != PrimitiveType::Int32) return std::nullopt;
    // Bits is zero-extended: -1 is held as 0xFFFFFFFF, and narrowing to 32 bits restores the sign.
    return static_cast<int32_t>(static_cast<uint32_t>(Bits));
}

std::span<const std::string_view> Document::NamesOf(const Layout& layout) const {
    return std::span(MemberNames).subspan(layout.FirstMember, layout.MemberCount);
}

std::span<const TypeView> Document::TypesOf(const Layout& layout) const {
    return std::span(MemberTypes).subspan(layout.FirstMember, layout.MemberCount);
}

// The span points into Slots, so a later AddClass or AddArray may invalidate it by reallocating.
std::span<const Slot> Document::MembersOf(const ClassEntry& cls) const {
    return std::span(Slots).subspan(cls.FirstSlot, LayoutOf(cls).MemberCount);
}

std::span<const Slot> Document::ItemsOf(const ArrayEntry& array) const {
    return std::span(Slots).subspan(array.FirstSlot, array.Count);
}

uint32_t Document::AddLayout(std::string_view name, std::string_view library) {
    Layouts.push_back({name, library, static_cast<uint32_t>(MemberNames.size()), 0});
    return static_cast<uint32_t>(Layouts.size() - 1);
}

void Document::AddMember(uint32_t layout, std::string_view name, TypeView type) {
    MemberNames.push_back(name);
    MemberTypes.push_back(type);
    ++Layouts[layout].MemberCount;
}

uint32_t Document::AddClass(uint32_t layout, bool isValueType) {
    // FirstSlot is taken before the resize: with 5 slots present and 3 members, the record gets
    // rows 5 to 7.
    Classes.push_back({layout, static_cast<uint32_t>(Slots.size()), isValueType});
    Slots.resize(Slots.size() + Layouts[layout].MemberCount);
    return static_cast<uint32_t>(Classes.size() - 1);
}

uint32_t Document::AddArray(TypeView elementType, uint32_t count) {
    Arrays.push_back({elementType, static_cast<uint32_t>(Slots.size()), count});
    Slots.resize(Slots.size() + count);
    return static_cast<uint32_t>(Arrays.size() - 1);
}

} // namespace rl::nrbf
