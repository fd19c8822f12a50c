#include "engine/serialization/nrbf_value.h"

#include <algorithm>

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
    auto code = static_cast<std::size_t>(type);
    return code < std::size(names) ? names[code] : "";
}

std::optional<int32_t> Primitive::AsInt32() const {
    if (Type != PrimitiveType::Int32) return std::nullopt;
    return static_cast<int32_t>(static_cast<uint32_t>(Bits));
}

bool MemberType::operator==(const MemberType& other) const {
    if (Kind != other.Kind) return false;
    switch (Kind) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray:
        return Primitive == other.Primitive;
    case BinaryType::SystemClass:
        return ClassName == other.ClassName;
    case BinaryType::Class:
        return ClassName == other.ClassName && Library == other.Library;
    default:
        return true;
    }
}

const Member* ClassRecord::Find(std::string_view name) const {
    auto it = std::find_if(Members.begin(), Members.end(), [&](const Member& m) { return m.Name == name; });
    return it == Members.end() ? nullptr : &*it;
}

bool SameClass(const ClassRecord& a, const ClassRecord& b) {
    return a.Name == b.Name && a.Library == b.Library && a.IsValueType == b.IsValueType &&
           std::equal(a.Members.begin(), a.Members.end(), b.Members.begin(), b.Members.end(),
                      [](const Member& x, const Member& y) {
                          return x.Name == y.Name && x.Type == y.Type && SameValue(x.Data, y.Data);
                      });
}

bool SameValue(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    if (auto* ca = std::get_if<ClassPtr>(&a)) {
        const auto& cb = std::get<ClassPtr>(b);
        return *ca == cb || (*ca && cb && SameClass(**ca, *cb));
    }
    if (auto* aa = std::get_if<ArrayPtr>(&a)) {
        const auto& ab = std::get<ArrayPtr>(b);
        if (*aa == ab) return true;
        return *aa && ab && (*aa)->ElementType == ab->ElementType &&
               std::equal((*aa)->Items.begin(), (*aa)->Items.end(), ab->Items.begin(), ab->Items.end(),
                          SameValue);
    }
    return a == b;
}

} // namespace rl::nrbf
