/*
 * Turns JSON values into the engine's plain value types, with one reader function per type.
 * BuiltInValueReaders pairs each reader with its TypeId, and the table in value_reader.cpp is
 * filled from that list. A reader tests the JSON kind first, parses into a local value, and hands
 * it to Write only when all of it was good, so a failed read leaves the target as it was. Curves
 * and gradients share ReadTimedKeys and differ only in the spelling table they give it. Errors go
 * through the ReadContext and nothing is returned to the caller.
 */
#include "engine/assets/value_codecs.h"

#include "engine/assets/asset_reference.h"
#include "engine/assets/content_path.h"
#include "engine/core/color.h"
#include "engine/core/curve.h"
#include "engine/core/gradient.h"

#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>

namespace rl {
namespace {

template <class T>
void Write(void* out, const T& value) {
    // A null target means the value is only being checked, so the readers can call this in both
    // modes without testing for it themselves.
    if (out) *static_cast<T*>(out) = value;
}

template <class I>
void ReadInteger(const Json& in, void* out, const ReadContext& at) {
    // A number written with a fraction, such as 3.0, is held as floating point by the JSON library
    // and is refused here, even though its value is whole.
    if (!in.is_number_integer()) return at.Fail("expected an integer, found " + Describe(in));
    constexpr auto kMin = std::numeric_limits<I>::min();
    constexpr auto kMax = std::numeric_limits<I>::max();
    // The JSON library keeps signed and unsigned integers apart, so each is compared in its own
    // type. Read as int64_t, 18446744073709551615 would become -1 and pass; compared as uint64_t
    // it is above kMax and fails.
    const bool fits = in.is_number_unsigned() ? in.get<uint64_t>() <= static_cast<uint64_t>(kMax)
                                              : in.get<int64_t>() >= kMin && in.get<int64_t>() <= kMax;
    if (!fits)
        return at.Fail("expected an integer from " + std::to_string(kMin) + " to " + std::to_string(kMax) +
                       ", found " + in.dump());
    // The range check above makes this conversion exact.
    Write(out, in.get<I>());
}

template <class F>
void ReadReal(const Json& in, void* out, const ReadContext& at) {
    if (!in.is_number()) return at.Fail("expected a number, found " + Describe(in));
    // Narrowing comes before the finite test so that the test sees what would be stored: 1e39 is a
    // valid double but becomes infinity as a float, and is reported.
    const F value = static_cast<F>(in.get<double>());
    if (!std::isfinite(value))
        return at.Fail("expected a number that fits in a " +
                       std::string(sizeof(F) == 4 ? "float" : "double") + ", found " + in.dump());
    Write(out, value);
}

void ReadBool(const Json& in, void* out, const ReadContext& at) {
    if (!in.is_boolean()) return at.Fail("expected true or false, found " + Describe(in));
    Write(out, in.get<bool>());
}

void ReadString(const Json& in, void* out, const ReadContext& at) {
    if (!in.is_string()) return at.Fail("expected a string, found " + Describe(in));
    Write(out, in.get<std::string>());
}

// `count` numbers into `values`; false (with the error reported) otherwise.
bool ReadNumbers(const Json& in, float* values, std::size_t count, const char* expected,
                 const ReadContext& at) {
    if (!in.is_array() || in.size() != count) {
        at.Fail(std::string("expected ") + expected + ", found " + Describe(in));
        return false;
    }
    // A bad element does not end the loop, so one pass reports every wrong entry. After a false
    // result `values` may be partly filled, and callers must not use it.
    bool ok = true;
    for (std::size_t i = 0; i < count; ++i) {
        if (!in[i].is_number()) {
            at.At(i).Fail("expected a number, found " + Describe(in[i]));
            ok = false;
        } else {
            values[i] = in[i].get<float>();
        }
    }
    return ok;
}

template <int N>
void ReadVector(const Json& in, void* out, const ReadContext& at) {
    // Indexed by N, so the text for two components sits at index 2.
    static constexpr const char* kExpected[] = {"", "", "[x, y]", "[x, y, z]", "[x, y, z, w]"};
    glm::vec<N, float> value(0.0f);
    // The numbers land in a local vector first, so one bad component cannot leave the target half
    // written.
    if (ReadNumbers(in, &value[0], N, kExpected[N], at)) Write(out, value);
}

constexpr const char* kRotation = "a rotation: [w, x, y, z] or {\"euler\": [x, y, z]} in degrees";

void ReadQuaternion(const Json& in, void* out, const ReadContext& at) {
    if (in.is_object()) {
        // Exactly one key is accepted, so an object that has \"euler\" beside some other key is an
        // error and the extra key is not silently dropped.
        if (in.size() != 1 || !in.contains("euler"))
            return at.Fail(std::string("expected ") + kRotation + ", found " + Describe(in));
        // Angles are written in degrees, while the glm::quat constructor that takes three angles
        // expects radians, hence the conversion before the write.
        glm::vec3 degrees(0.0f);
        if (ReadNumbers(in["euler"], &degrees[0], 3, "[x, y, z] in degrees", at.At("euler")))
            Write(out, glm::quat(glm::radians(degrees)));
        return;
    }
    if (!in.is_array()) return at.Fail(std::string("expected ") + kRotation + ", found " + Describe(in));
    float wxyz[4] = {};
    if (!ReadNumbers(in, wxyz, 4, kRotation, at)) return;
    // The glm constructor takes w first, which matches the order in the data.
    glm::quat value(wxyz[0], wxyz[1], wxyz[2], wxyz[3]);
    // A length this close to zero names no rotation and cannot be scaled to 1. Other lengths are
    // accepted and normalized: [2, 0, 0, 0] is stored as [1, 0, 0, 0].
    if (glm::length(value) < 1e-6f)
        return at.Fail(std::string("expected ") + kRotation + ", found all zeros");
    Write(out, glm::normalize(value));
}

// Gives 0 to 15 for a digit in either case and -1 for other characters, so the caller can detect a
// bad digit by its sign.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr const char* kColor = "a colour: [r, g, b, a] or \"#RRGGBB\" or \"#RRGGBBAA\"";

void ReadColor(const Json& in, void* out, const ReadContext& at) {
    Color color;
    if (in.is_string()) {
        const auto& text = in.get_ref<const std::string&>();
        const bool shaped = (text.size() == 7 || text.size() == 9) && text[0] == '#';
        // Alpha starts at 1 because the \"#RRGGBB\" form never sets the fourth channel, which
        // leaves the colour opaque.
        float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        // Seven characters give three pairs and nine give four. In \"#FF8000\", i = 1 reads
        // characters 3 and 4, \"80\", which is 8 * 16 + 0 = 128 and so about 0.502. Text of the
        // wrong shape skips the loop, so no index goes past its end, and is reported after it.
        for (std::size_t i = 0; shaped && i < (text.size() - 1) / 2; ++i) {
            int high = HexDigit(text[1 + 2 * i]);
            int low = HexDigit(text[2 + 2 * i]);
            if (high < 0 || low < 0)
                return at.Fail(std::string("expected ") + kColor + ", found " + Describe(in));
            channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
        }
        if (!shaped) return at.Fail(std::string("expected ") + kColor + ", found " + Describe(in));
        color = {channels[0], channels[1], channels[2], channels[3]};
    } else {
        // The array form needs all four numbers, alpha included. They are stored as given, without
        // the division by 255 that the hex form uses.
        float rgba[4] = {};
        if (!ReadNumbers(in, rgba, 4, kColor, at)) return;
        color = {rgba[0], rgba[1], rgba[2], rgba[3]};
    }
    Write(out, color);
}

// How designer data spells one kind of timed keys (engine/core/timed_keys.h): what a key is
// called, its members, and how each member is read.
template <class Key>
struct TimedKeysSpelling {
    const char* key;     // "keyframe"
    const char* member;  // what a key's JSON keys are called: "keyframe key"
    const char* members; // "\"t\", \"v\", \"in\", \"out\""
    const char* names;   // "t, v, in, out"
    // Members that must be present; one left out of this list keeps the value that Key{} gives it.
    std::vector<const char*> required;
    // Reads the member `name` into `key`; false when there is no such member.
    bool (*readMember)(const std::string& name, const Json& value, Key& key, const ReadContext& at, bool& ok);
};

// An array of objects, each a key of its members, in non-decreasing time order; false (with the
// errors reported) otherwise.
template <class Key>
bool ReadTimedKeys(const Json& in, std::vector<Key>& keys, const TimedKeysSpelling<Key>& spelling,
                   const ReadContext& at) {
    const std::string shape = std::string(spelling.key) + " {" + spelling.members + "}";
    if (!in.is_array()) {
        at.Fail(std::string("expected an array of ") + spelling.key + "s {" + spelling.members + "}, found " +
                Describe(in));
        return false;
    }
    // Sized before reading so that each member is written straight into its slot, and an absent
    // optional member keeps its default.
    keys.assign(in.size(), Key{});
    bool ok = true;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const Json& key = in[i];
        const ReadContext here = at.At(i);
        if (!key.is_object()) {
            here.Fail("expected a " + shape + ", found " + Describe(key));
            ok = false;
            // The remaining checks need an object, but later keys are still read so that their
            // errors show in the same run.
            continue;
        }
        // Walking the keys that are present catches misspelt members; the loop after it catches
        // required ones that are absent. A misspelt required member is therefore reported twice,
        // once as unknown and once as missing.
        for (const auto& [name, value] : key.items())
            if (!spelling.readMember(name, value, keys[i], here.At(name), ok)) {
                here.At(name).Fail(std::string("expected a ") + spelling.member + " (" + spelling.names +
                                   "), found the unknown key " + Quoted(name));
                ok = false;
            }
        for (const char* required : spelling.required) {
            if (!key.contains(required)) {
                here.Fail(std::string("expected a ") + spelling.key + " with \"" + required +
                          "\", found none");
                ok = false;
            }
        }
        // `ok` covers all keys so far, so order is compared only while nothing has failed;
        // otherwise the default time of a key without a \"t\" could raise a second, misleading
        // error. Equal times pass: 0, 1, 1 is accepted, while 0, 2, 1 is reported at index 2.
        if (ok && i > 0 && keys[i].time < keys[i - 1].time) {
            here.At("t").Fail(std::string("expected ") + spelling.key +
                              " times that do not decrease, found " + Json(keys[i].time).dump() + " after " +
                              Json(keys[i - 1].time).dump());
            ok = false;
        }
    }
    return ok;
}

// A number into `slot`, or an error.
void ReadKeyNumber(const Json& value, float& slot, const ReadContext& at, bool& ok) {
    if (value.is_number()) {
        slot = value.get<float>();
    } else {
        at.Fail("expected a number, found " + Describe(value));
        ok = false;
    }
}

// [{"t": time, "v": value, "in": slope, "out": slope}, ...]; the slopes default to flat.
void ReadCurve(const Json& in, void* out, const ReadContext& at) {
    static const TimedKeysSpelling<Keyframe> kSpelling{
        "keyframe",
        "keyframe key",
        "\"t\", \"v\", \"in\", \"out\"",
        "t, v, in, out",
        {"t", "v"},
        [](const std::string& name, const Json& value, Keyframe& key, const ReadContext& here, bool& ok) {
            // Maps the JSON name to the field it fills. A null slot makes the lambda return false,
            // and ReadTimedKeys then reports the unknown key.
            float* slot = name == "t"     ? &key.time
                          : name == "v"   ? &key.value
                          : name == "in"  ? &key.inTangent
                          : name == "out" ? &key.outTangent
                                          : nullptr;
            if (slot) ReadKeyNumber(value, *slot, here, ok);
            return slot != nullptr;
        }};
    std::vector<Keyframe> keys;
    // The keys are handed over only after the whole array has read well, so the curve gets them in
    // non-decreasing time order.
    if (ReadTimedKeys(in, keys, kSpelling, at)) Write(out, Curve(std::move(keys)));
}

// [{"t": time, "c": colour}, ...], each colour spelt as a Color field is.
void ReadGradient(const Json& in, void* out, const ReadContext& at) {
    static const TimedKeysSpelling<GradientKey> kSpelling{
        "colour key",
        "colour key member",
        "\"t\", \"c\"",
        "t, c",
        {"t", "c"},
        [](const std::string& name, const Json& value, GradientKey& key, const ReadContext& here, bool& ok) {
            if (name == "t") {
                ReadKeyNumber(value, key.time, here, ok);
            } else if (name == "c") {
                // ReadColor returns nothing, so its failure is seen as a rise in the error total.
                // The total also counts errors past the file's cap, so the comparison holds there
                // too.
                const std::size_t errorsBefore = here.Scope().errors.Total();
                // The target is the local key and not `out`, so the colour is really parsed even
                // when the gradient is only being checked.
                ReadColor(value, &key.color, here);
                ok = ok && here.Scope().errors.Total() == errorsBefore;
            } else {
                return false;
            }
            return true;
        }};
    std::vector<GradientKey> keys;
    if (ReadTimedKeys(in, keys, kSpelling, at)) Write(out, Gradient(std::move(keys)));
}

// A path kept for later loading. The file must exist, and its links stay inside the content folder,
// when the data is checked, so that a typo shows at validation; not again when it is written, since
// a file removed in between must not make a build fail halfway.
void ReadAssetReference(const Json& in, void* out, const ReadContext& at) {
    // Null stands for no asset and writes a default reference, which replaces whatever the field
    // held.
    if (in.is_null()) return Write(out, AssetReference{});
    if (!in.is_string()) return at.Fail("expected a content path string or null, found " + Describe(in));
    const auto& path = in.get_ref<const std::string&>();
    // An empty path skips the checks below and is stored as it is.
    if (!path.empty()) {
        // Checking passes the root as well, so the path can be compared with the real folder;
        // writing looks at the text alone.
        const std::string problem =
            out ? ContentPathProblem(path) : ContentPathProblem(at.Scope().root, path);
        if (!problem.empty()) return at.Fail(problem);
        // With an error code the file test does not throw: a file that cannot be examined counts
        // as missing and gives the error below.
        std::error_code error;
        if (!out && !std::filesystem::is_regular_file(ContentFile(at.Scope().root, path), error))
            return at.Fail("no such content file " + Quoted(path));
    }
    Write(out, AssetReference{path});
}

} // namespace

// Only plain types belong here. Lists, references and enumerations are handled by ReadValue before
// it looks in the table, so a new plain type needs an entry here or a call to AddValueReader.
std::vector<std::pair<TypeId, ValueReader>> BuiltInValueReaders() {
    return {
        {TypeOf<bool>(), &ReadBool},
        {TypeOf<int32_t>(), &ReadInteger<int32_t>},
        {TypeOf<int64_t>(), &ReadInteger<int64_t>},
        {TypeOf<float>(), &ReadReal<float>},
        {TypeOf<double>(), &ReadReal<double>},
        {TypeOf<std::string>(), &ReadString},
        {TypeOf<glm::vec2>(), &ReadVector<2>},
        {TypeOf<glm::vec3>(), &ReadVector<3>},
        {TypeOf<glm::vec4>(), &ReadVector<4>},
        {TypeOf<glm::quat>(), &ReadQuaternion},
        {TypeOf<Color>(), &ReadColor},
        {TypeOf<Curve>(), &ReadCurve},
        {TypeOf<Gradient>(), &ReadGradient},
        {TypeOf<AssetReference>(), &ReadAssetReference},
    };
}

} // namespace rl
