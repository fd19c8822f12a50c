// Field values read from JSON, one value at a time: what each kind of value accepts, and what a
// designer is told about one it does not.

#include "engine/assets/value_reader.h"
#include "engine/core/gradient.h"
#include "tests/engine/assets/content_test_types.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace rl::test {

// Reads single JSON values into C++ types and checks the result or the exact error text. Each test
// makes a Reader, which defines the test types and passes the parsed JSON to ReadValue with a
// scope holding the content root, a file name, the error list and a linker. Read returns the
// errors as lines, while Value expects none and returns what was read. References end at
// RecordingLinker, which notes them and resolves nothing. Unreadable has no reader, and it stays
// outside the unnamed namespace because its printed name, test::Unreadable, is part of an expected
// message.
struct Unreadable {};

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Takes down what references name instead of resolving them.
class RecordingLinker final : public IReferenceLinker {
public:
    // Turns each reference into one line of place, kind and key: {"ref": "fuel"} at /v/0 becomes
    // "/v/0 ref fuel". Nothing is written to the output, so the field that was read keeps the
    // value it had.
    void Link(const ReferenceText& reference, const ValueOps& /*ops*/, void* /*out*/,
              const ReadContext& at) override {
        seen.push_back(at.Pointer() + (reference.kind == ReferenceText::Kind::Local ? " ref " : " asset ") +
                       std::string(reference.key));
    }
    // In the order of the calls, and never cleared by Read, so it gathers the references of
    // several reads.
    std::vector<std::string> seen;
};

struct Reader {
    // Runs for each Reader, so defining the types must stand being repeated in one process.
    Reader() { DefineContentTestTypes(); }

    // Reads `json` as the value at /v; writes it to `out` unless null. Each error as "pointer: message".
    template <class T>
    std::vector<std::string> Read(const std::string& json, T* out = nullptr) {
        // Starts each read with no errors, so one Reader can serve many cases; only the linker's
        // notes carry over.
        errors = {};
        ReadScope scope{root, file, errors, linker};
        // The pointer starts at /v and grows with each step inwards, so an error in the second
        // element of an array is reported at /v/1.
        ReadValue(ValueOpsOf<T>(), Json::parse(json), out, ReadContext(scope, "/v"));
        std::vector<std::string> lines;
        for (const ContentError& error : errors.List())
            lines.push_back(error.jsonPath + ": " + error.message);
        return lines;
    }

    // Starts from a value-initialised T. The check is non-fatal, so after a failed read the test
    // goes on with whatever is in the value, and the JSON is printed with the failure.
    template <class T>
    T Value(const std::string& json) {
        T value{};
        EXPECT_THAT(Read<T>(json, &value), IsEmpty()) << json;
        return value;
    }

    // A real folder, because content paths are checked against it: "assets/none.json" is reported
    // as missing, while "assets/tuning_base.json" is accepted.
    std::filesystem::path root = FixturesFolder() / "good";
    // Only a name for the errors, and Read leaves it out of its lines; the JSON itself comes from
    // the test.
    std::string file = "values.json";
    ContentErrors errors;
    RecordingLinker linker;
};

struct Rejected {
    const char* json;
    // Check<T> has the same signature for every T, so cases for different types fit in one table.
    std::function<std::vector<std::string>(Reader&, const std::string&)> read;
    std::string expected;
};

// Passes no output, so the cases in the table also show that a value is fully checked when there
// is nowhere to write it.
template <class T>
std::vector<std::string> Check(Reader& reader, const std::string& json) {
    return reader.Read<T>(json);
}

TEST(ValueReaderTest, RejectedValuesSayWhatWasExpectedAndFound) {
    // Shared start of the rotation messages; each case adds only what was found.
    const std::string rotation =
        "expected a rotation: [w, x, y, z] or {\"euler\": [x, y, z]} in degrees, found ";
    const std::string colour = "expected a colour: [r, g, b, a] or \"#RRGGBB\" or \"#RRGGBBAA\", found ";
    // The numbers lie just past a limit: -2147483649 is one below the lowest int32_t,
    // 9223372036854775808 one above the highest int64_t, and 1e39 is over the largest float, about
    // 3.4e38. In the long string, "a" takes 1 byte and each "é" 2, so nineteen of them end at byte
    // 39 and the next would need bytes 40 and 41; the message therefore stops after 39 bytes. A
    // wrong shape is reported at the value, a wrong member at the member: compare /v and /v/1 for
    // glm::vec3.
    const std::vector<Rejected> cases = {
        {"1.5", &Check<int32_t>, "/v: expected an integer, found the number 1.5"},
        {"-2147483649", &Check<int32_t>,
         "/v: expected an integer from -2147483648 to 2147483647, found -2147483649"},
        {"9223372036854775808", &Check<int64_t>,
         "/v: expected an integer from -9223372036854775808 to 9223372036854775807, found "
         "9223372036854775808"},
        {"\"fast\"", &Check<float>, "/v: expected a number, found the string \"fast\""},
        // Shortened after 40 bytes, but not inside a character: byte 40 is half of an "é".
        {"\"a\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
         "\u00e9"
         "\u00e9\u00e9\u00e9\u00e9\u00e9\"",
         &Check<float>,
         "/v: expected a number, found the string \"a\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
         "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\"..."},
        {"1e39", &Check<float>, "/v: expected a number that fits in a float, found 1e+39"},
        {"1", &Check<bool>, "/v: expected true or false, found the number 1"},
        {"null", &Check<std::string>, "/v: expected a string, found null"},
        {"{}", &Check<glm::vec2>, "/v: expected [x, y], found an empty object"},
        {"[1, \"x\", 3]", &Check<glm::vec3>, "/v/1: expected a number, found the string \"x\""},
        {"[1, 2, 3, 4]", &Check<glm::vec3>, "/v: expected [x, y, z], found an array of 4 elements"},
        {"[0, 0, 0, 0]", &Check<glm::quat>, "/v: " + rotation + "all zeros"},
        {"{\"axis\": [0, 1, 0]}", &Check<glm::quat>, "/v: " + rotation + "an object with the keys \"axis\""},
        {"{\"euler\": [1, 2]}", &Check<glm::quat>,
         "/v/euler: expected [x, y, z] in degrees, found an array of 2 elements"},
        {"\"#GG0000\"", &Check<Color>, "/v: " + colour + "the string \"#GG0000\""},
        {"\"x123456\"", &Check<Color>, "/v: " + colour + "the string \"x123456\""},
        {"[1, 0, 0]", &Check<Color>, "/v: " + colour + "an array of 3 elements"},
        {"[{\"t\": 0}]", &Check<Curve>, "/v/0: expected a keyframe with \"v\", found none"},
        {"[{\"t\": 0, \"v\": 0, \"slope\": 1}]", &Check<Curve>,
         "/v/0/slope: expected a keyframe key (t, v, in, out), found the unknown key \"slope\""},
        {"[{\"t\": 1, \"v\": 0}, {\"t\": 0.5, \"v\": 1}]", &Check<Curve>,
         "/v/1/t: expected keyframe times that do not decrease, found 0.5 after 1.0"},
        {"{\"t\": 0}", &Check<Gradient>,
         "/v: expected an array of colour keys {\"t\", \"c\"}, found an object with the keys \"t\""},
        {"[{\"t\": 0, \"c\": \"#FF00\"}]", &Check<Gradient>, "/v/0/c: " + colour + "the string \"#FF00\""},
        {"[{\"c\": \"#FFFFFF\"}]", &Check<Gradient>, "/v/0: expected a colour key with \"t\", found none"},
        {"[{\"t\": 0, \"c\": \"#FFFFFF\", \"alpha\": 1}]", &Check<Gradient>,
         "/v/0/alpha: expected a colour key member (t, c), found the unknown key \"alpha\""},
        {"[{\"t\": 1, \"c\": \"#FFFFFF\"}, {\"t\": 0, \"c\": \"#000000\"}]", &Check<Gradient>,
         "/v/1/t: expected colour key times that do not decrease, found 0.0 after 1.0"},
        {"4", &Check<Surface>,
         "/v: expected a ContentTest.Surface (Asphalt, Gravel, Snow) or a value made of theirs, found 4"},
        {"true", &Check<Surface>,
         "/v: expected a ContentTest.Surface name (Asphalt, Gravel, Snow), found true"},
        {"\"1,2\"", &Check<std::vector<int32_t>>, "/v: expected an array, found the string \"1,2\""},
        {"\"assets/tuning_base.json\"", &Check<Ref<Tuning>>,
         "/v: expected a reference to a ContentTest.Tuning ({\"ref\": \"<id>\"}, {\"asset\": \"<path>\"} or "
         "null), "
         "found the string \"assets/tuning_base.json\""},
        {"{\"ref\": \"spare\", \"asset\": \"a.json\"}", &Check<Ref<Tuning>>,
         "/v: expected a reference to a ContentTest.Tuning ({\"ref\": \"<id>\"}, {\"asset\": \"<path>\"} or "
         "null), found an object with the keys \"ref\", \"asset\""},
        {"{\"ref\": 3}", &Check<Ref<Tuning>>,
         "/v: expected a reference to a ContentTest.Tuning ({\"ref\": \"<id>\"}, {\"asset\": \"<path>\"} or "
         "null), "
         "found an object with the keys \"ref\""},
        {"\"assets/none.json\"", &Check<AssetReference>, "/v: no such content file \"assets/none.json\""},
        {"5", &Check<AssetReference>, "/v: expected a content path string or null, found the number 5"},
        {"{\"label\": \"tow\", \"hook\": 1}", &Check<Coupling>,
         "/v/hook: expected a member of ContentTest.Coupling (label, gauge), found the unknown key \"hook\""},
        {"{}", &Check<Unreadable>, "/v: fields of type test::Unreadable cannot be set from designer data"},
    };
    Reader reader;
    // ElementsAre with one entry demands exactly one error, so a fault must not bring further
    // messages after it.
    for (const Rejected& rejected : cases)
        EXPECT_THAT(rejected.read(reader, rejected.json), ElementsAre(rejected.expected)) << rejected.json;
}

TEST(ValueReaderTest, NumbersKeepTheirFullRange) {
    Reader reader;
    // The lowest int64_t, and below it the highest int32_t, are still accepted; the table above
    // tests the opposite ends, one step too far.
    EXPECT_EQ(reader.Value<int64_t>("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(reader.Value<int32_t>("2147483647"), INT32_MAX);
    // Far beyond the range of a float, so a double must not be read by way of one.
    EXPECT_EQ(reader.Value<double>("1e300"), 1e300);
    EXPECT_EQ(reader.Value<float>("2"), 2.0f); // an integer is a number too
}

// A rotation given as four numbers need not have length 1: [2, 0, 0, 0] is divided by its length 2
// and gives (1, 0, 0, 0). All zeros have no length to divide by, which is why the table above
// expects them to be rejected.
TEST(ValueReaderTest, ColoursAndRotationsHaveTwoSpellings) {
    Reader reader;
    // Each pair of hex digits is a byte divided by 255: FF gives 1, 80 gives 128 / 255, about
    // 0.502.
    EXPECT_EQ(reader.Value<Color>("\"#FF800080\""), (Color{1.0f, 128.0f / 255.0f, 0.0f, 128.0f / 255.0f}));
    // Small letters work as well, and without a fourth pair the alpha is 1.
    EXPECT_EQ(reader.Value<Color>("\"#ff8000\""), (Color{1.0f, 128.0f / 255.0f, 0.0f, 1.0f}));
    EXPECT_EQ(reader.Value<Color>("[0.1, 0.2, 0.3, 0.4]"), (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    // [w, x, y, z] is normalized; Euler angles are degrees.
    EXPECT_EQ(reader.Value<glm::quat>("[2, 0, 0, 0]"), glm::quat(1, 0, 0, 0));
    const glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
    // Compared by dot product, since the sine and cosine of the half angle are rounded; 1 means
    // the same quaternion.
    EXPECT_NEAR(glm::dot(reader.Value<glm::quat>("{\"euler\": [90, 0, 0]}"), quarter), 1.0f, 1e-6f);
}

TEST(ValueReaderTest, GradientsAreColoursAtTimesInEitherSpelling) {
    Reader reader;
    // One key uses the hex form and the other the array form, so both are accepted within one
    // list. The times and channels are all exact in a float, which makes equality possible.
    EXPECT_EQ(reader.Value<Gradient>(R"([{"t": 0, "c": "#FF0000"}, {"t": 0.5, "c": [0, 0, 1, 0.5]}])"),
              Gradient({{0.0f, {1.0f, 0.0f, 0.0f, 1.0f}}, {0.5f, {0.0f, 0.0f, 1.0f, 0.5f}}}));
    // A list without keys is a valid gradient, not an error.
    EXPECT_TRUE(reader.Value<Gradient>("[]").IsEmpty());
}

TEST(ValueReaderTest, EnumerationsByNameByNamesJoinedOrByValue) {
    Reader reader;
    EXPECT_EQ(reader.Value<Surface>("\"Snow\""), Surface::Snow);
    // 9 is 8 + 1: the named flags are joined bit by bit.
    EXPECT_EQ(static_cast<int>(reader.Value<Wheels>("\"FrontLeft | RearRight\"")), 9);
    // A number passes if it is made up of the enumeration's values, as 6 is here; for Surface the
    // table above expects 4 to be refused.
    EXPECT_EQ(static_cast<int>(reader.Value<Wheels>("6")), 6);
}

TEST(ValueReaderTest, ListsTakeTheLengthOfTheData) {
    Reader reader;
    // Longer than the data and filled with other numbers, so elements left over from before would
    // show.
    std::vector<int32_t> list = {9, 9, 9, 9, 9};
    EXPECT_THAT(reader.Read<std::vector<int32_t>>("[1, 2]", &list), IsEmpty());
    EXPECT_THAT(list, ElementsAre(1, 2));
}

TEST(ValueReaderTest, EmptyAssetReferencesAreAllowed) {
    Reader reader;
    EXPECT_TRUE(reader.Value<AssetReference>("null").IsEmpty());
    // An empty path is taken as no reference, the same as null, and not as a missing file.
    EXPECT_TRUE(reader.Value<AssetReference>("\"\"").IsEmpty());
    EXPECT_EQ(reader.Value<AssetReference>("\"assets/tuning_base.json\"").path, "assets/tuning_base.json");
    // Value always starts from an empty reference and could not show that null overwrites, so this
    // one begins with a path.
    AssetReference kept{"assets/tuning_base.json"};
    EXPECT_THAT(reader.Read<AssetReference>("null", &kept), IsEmpty());
    EXPECT_TRUE(kept.IsEmpty()) << "null clears a path already there";
}

TEST(ValueReaderTest, ReferencesAreHandedToTheLinkerWithTheirPlace) {
    Reader reader;
    // No errors, although neither "fuel" nor "a.json" is resolved: reading checks the form of a
    // reference and leaves to the linker what it names.
    EXPECT_THAT(reader.Read<std::vector<Ref<Gauge>>>(R"([{"ref": "fuel"}, null, {"asset": "a.json"}])"),
                IsEmpty());
    EXPECT_THAT(reader.Read<Coupling>(R"({"label": "tow", "gauge": {"ref": "hook"}})"), IsEmpty());
    // The null at /v/1 is not passed on, since there is nothing to link. The last entry comes from
    // the second read, because the linker keeps its notes between reads.
    EXPECT_THAT(reader.linker.seen, ElementsAre("/v/0 ref fuel", "/v/2 asset a.json", "/v/gauge ref hook"));
}

} // namespace
} // namespace rl::test
