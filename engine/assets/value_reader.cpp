/*
 * Reads any JSON value into a field described by ValueOps. ReadValue is the entry point: it picks
 * a path by shape, then by enumeration, then by the codec table, and lists and structs call it
 * again for their elements and members. A null target is passed down unchanged at every level, so
 * a nested check writes nothing. ReadContext objects form a chain of parent pointers on the stack,
 * from which Pointer spells an error's location. The codec table is shared by all reads and must
 * be complete before the first one on a worker thread.
 */
#include "engine/assets/value_reader.h"

#include "engine/assets/value_codecs.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace rl {
namespace {

// A type may have both parts. The reader is preferred, and a checked struct's reader uses the
// members in its turn through ReadStructMembers.
struct Codec {
    ValueReader reader = nullptr;
    std::vector<StructMember> members;
};

std::unordered_map<TypeId, Codec>& Codecs() {
    // Built on first use, so the engine's readers are in place before an added one, whatever order
    // the start-up calls come in.
    static std::unordered_map<TypeId, Codec> codecs = [] {
        std::unordered_map<TypeId, Codec> made;
        for (auto [type, reader] : BuiltInValueReaders())
            made[type].reader = reader;
        return made;
    }();
    return codecs;
}

std::string EnumeratorNames(const TypeInfo& type) {
    std::string names;
    for (const Enumerator& e : type.enumerators)
        names += (names.empty() ? "" : ", ") + e.name;
    return names;
}

const Enumerator* FindEnumerator(const TypeInfo& type, std::string_view name) {
    for (const Enumerator& e : type.enumerators)
        if (e.name == name) return &e;
    return nullptr;
}

// Strips spaces only; a tab stays part of the name and makes the lookup fail.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// A name, names joined with '|' (flag sets), or the number itself when it is made of the
// enumerators' bits.
void ReadEnum(const TypeInfo& type, const Json& in, void* out, const ReadContext& at) {
    int64_t value = 0;
    if (in.is_string()) {
        std::string_view text = in.get_ref<const std::string&>();
        // `start` may equal the size, so the empty piece after a trailing '|' is looked up as well
        // and not ignored. For \"A | B\", the first piece ends at bar 2 and gives \"A\"; the next
        // starts at 3, finds no bar, is clamped to 5 and gives \"B\"; start becomes 6 and the loop
        // ends.
        for (std::size_t start = 0; start <= text.size();) {
            std::size_t bar = std::min(text.find('|', start), text.size());
            std::string_view name = Trimmed(text.substr(start, bar - start));
            const Enumerator* e = FindEnumerator(type, name);
            if (!e)
                return at.Fail("expected a " + type.name + " (" + EnumeratorNames(type) +
                               "), found the unknown name " + Quoted(name));
            value |= e->value;
            start = bar + 1;
        }
    } else if (in.is_number_integer()) {
        // An unsigned number above INT64_MAX would turn negative when read as int64_t, so it is
        // caught before the conversion.
        const bool fits = !in.is_number_unsigned() || in.get<uint64_t>() <= uint64_t(INT64_MAX);
        value = fits ? in.get<int64_t>() : 0;
        // The union of the enumerators' bits is the mask of what is allowed. With enumerators 1, 2
        // and 4 the mask is 7: 5 passes, 8 leaves a bit outside it and fails, and 0 passes even
        // when no enumerator has that value.
        int64_t known = 0;
        for (const Enumerator& e : type.enumerators)
            known |= e.value;
        if (!fits || (value & ~known) != 0)
            return at.Fail("expected a " + type.name + " (" + EnumeratorNames(type) +
                           ") or a value made of theirs, found " + in.dump());
    } else {
        return at.Fail("expected a " + type.name + " name (" + EnumeratorNames(type) + "), found " +
                       Describe(in));
    }
    if (out) type.writeEnum(out, value);
}

void ReadReference(const ValueOps& ops, const Json& in, void* out, const ReadContext& at) {
    if (in.is_null()) {
        if (out) ops.setReference(out, nullptr, nullptr, ObjectId{});
        return;
    }
    // Exactly one key is required, so an object with both \"ref\" and \"asset\" falls through to
    // the error.
    if (in.is_object() && in.size() == 1) {
        const auto only = in.begin();
        const std::string& key = only.key();
        if ((key == "ref" || key == "asset") && only.value().is_string()) {
            // The key is a view into the string inside `in`; a linker that needs it after the JSON
            // is gone must copy it.
            ReferenceText text{key == "ref" ? ReferenceText::Kind::Local : ReferenceText::Kind::Asset,
                               only.value().get_ref<const std::string&>(), ops.target};
            // Called in both modes, with `out` null when checking, so a linker must handle both.
            at.Scope().linker.Link(text, ops, out, at);
            return;
        }
    }
    at.Fail("expected a reference to a " + ops.target->name +
            " ({\"ref\": \"<id>\"}, {\"asset\": \"<path>\"} or null), found " + Describe(in));
}

void ReadList(const ValueOps& ops, const Json& in, void* out, const ReadContext& at) {
    if (!in.is_array()) return at.Fail("expected an array, found " + Describe(in));
    // Resized before any element address is taken, since growing a list can move its elements.
    if (out) ops.resize(out, in.size());
    for (std::size_t i = 0; i < in.size(); ++i)
        ReadValue(*ops.element, in[i], out ? ops.at(out, i) : nullptr, at.At(i));
}

void ReadStruct(const TypeInfo& type, const std::vector<StructMember>& members, const Json& in, void* out,
                const ReadContext& at) {
    if (!in.is_object())
        return at.Fail("expected an object of " + type.name + " members, found " + Describe(in));
    // Only keys present in the data are visited, so a member left out keeps the value the target
    // already has.
    for (const auto& [key, value] : in.items()) {
        auto member = std::find_if(members.begin(), members.end(),
                                   [&name = key](const StructMember& m) { return m.name == name; });
        if (member == members.end()) {
            std::string names;
            for (const StructMember& m : members)
                names += (names.empty() ? "" : ", ") + m.name;
            at.At(key).Fail("expected a member of " + type.name + " (" + names + "), found the unknown key " +
                            Quoted(key));
            continue;
        }
        // The offset is counted from the start of the struct, so `out` must point at the struct
        // itself.
        ReadValue(*member->ops, value, out ? static_cast<char*>(out) + member->offset : nullptr, at.At(key));
    }
}

} // namespace

// Steps are collected from the innermost outwards and then joined in reverse. A context made with
// \"/a\", then At(\"b/c\") and At(2), gives \"/a/b~1c/2\". The walk stops before `from`, whose own
// step is left out.
std::string ReadContext::Pointer(const ReadContext* from) const {
    std::vector<const ReadContext*> path;
    for (const ReadContext* at = this; at && at != from; at = at->_parent)
        path.push_back(at);
    std::string pointer;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const ReadContext& at = **it;
        // The starting text is already a pointer, so it is added without escaping or a further
        // slash.
        if (at._step == kRoot) {
            pointer += at._text;
        } else {
            pointer += '/';
            pointer += at._step == kKey ? PointerToken(at._text) : std::to_string(at._index);
        }
    }
    return pointer;
}

// Add is called even past the cap, with empty texts, because callers compare the error total
// before and after a read to learn whether it failed.
void ReadContext::Fail(std::string message) const {
    ContentErrors& errors = _scope->errors;
    if (errors.Keeps(_scope->file))
        errors.Add({_scope->file, Pointer(), std::move(message)});
    else
        errors.Add({_scope->file, {}, {}});
}

void AddValueReader(TypeId type, ValueReader reader) {
    // Replaces an earlier reader for the type and leaves its members alone.
    Codecs()[type].reader = reader;
}

void AddValueStruct(TypeId type, std::vector<StructMember> members) {
    Codecs()[type].members = std::move(members);
}

// Goes to ReadStruct directly because ReadValue would choose the type's reader, which for a
// checked struct is the caller, and never return. The type must have been added with at least one
// member, as the lookup result is dereferenced.
void detail::ReadStructMembers(TypeId type, const Json& in, void* out, const ReadContext& at) {
    ReadStruct(*type, *FindValueStruct(type), in, out, at);
}

const std::vector<StructMember>* FindValueStruct(TypeId type) {
    const auto& codecs = Codecs();
    auto it = codecs.find(type);
    // A type that has only a reader also gives null, since its member list is empty.
    return it == codecs.end() || it->second.members.empty() ? nullptr : &it->second.members;
}

void ReadValue(const ValueOps& ops, const Json& in, void* out, const ReadContext& at) {
    switch (ops.shape) {
    case ValueShape::Reference:
        return ReadReference(ops, in, out, at);
    case ValueShape::List:
        return ReadList(ops, in, out, at);
    case ValueShape::Plain:
        break;
    }
    const TypeInfo& type = *ops.type;
    // Tested before the table, so enumerations need no codec and one added for them would not be
    // used.
    if (type.writeEnum) return ReadEnum(type, in, out, at);
    const auto& codecs = Codecs();
    auto codec = codecs.find(ops.type);
    if (codec == codecs.end())
        return at.Fail("fields of type " + type.name + " cannot be set from designer data");
    if (codec->second.reader) return codec->second.reader(in, out, at);
    ReadStruct(type, codec->second.members, in, out, at);
}

std::string Describe(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return value.get<bool>() ? "true" : "false";
    case Json::value_t::string: {
        const auto& text = value.get_ref<const std::string&>();
        // Counted in bytes. If a two-byte character occupies bytes 39 and 40, the cut moves back
        // to 39 and drops it whole.
        std::size_t shown = 40;
        if (text.size() <= shown) return "the string " + Quoted(text);
        // Not inside a character: a UTF-8 sequence cut short would show as stray bytes.
        while (shown > 0 && (static_cast<unsigned char>(text[shown]) & 0xc0) == 0x80)
            --shown;
        return "the string " + Quoted(std::string_view(text).substr(0, shown)) + "...";
    }
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return "the number " + value.dump();
    case Json::value_t::array:
        return value.size() == 1 ? "an array of 1 element"
                                 : "an array of " + std::to_string(value.size()) + " elements";
    case Json::value_t::object: {
        if (value.empty()) return "an empty object";
        std::string keys;
        for (const auto& [key, member] : value.items())
            keys += (keys.empty() ? "" : ", ") + Quoted(key);
        return "an object with the keys " + keys;
    }
    default:
        return "a value of an unexpected kind";
    }
}

std::string PointerToken(std::string_view key) {
    std::string token;
    // One pass over the input, so a '~' produced by an escape is not escaped again: \"a/b\"
    // becomes \"a~1b\", and a literal \"~1\" becomes \"~01\".
    for (char c : key) {
        if (c == '~')
            token += "~0";
        else if (c == '/')
            token += "~1";
        else
            token += c;
    }
    return token;
}

} // namespace rl
