#include "engine/serialization/serialization_limits.h"
#include "game/persistence/model_encodings.h"
#include "tests/engine/serialization/nrbf_test_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <variant>

namespace rl {
namespace {

using nrbf_test::Stream;

constexpr const char* kLib = "Ridgeline, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
constexpr const char* kOwnedList = "System.Collections.Generic.List`1[[CarSkinData, Ridgeline, "
                                   "Version=0.0.0.0, Culture=neutral, PublicKeyToken=null]]";
constexpr const char* kActiveList =
    "System.Collections.Generic.List`1[[ActiveSkinData, Ridgeline, Version=0.0.0.0, Culture=neutral, "
    "PublicKeyToken=null]]";

// CarsData{OwnedSkins: [{"moto", 1}], ActiveSkins: [{"moto", 1}]} laid out by hand from the record
// format, the way the platform's formatter writes it: lists of capacity 4, each backing array a
// BinaryArray of inline struct records with negative ids, unused slots as default structs.
// One record per line, so the fixture stays readable against the format's record layouts.
// clang-format off
std::vector<uint8_t> GoldenCarsData() {
    Stream s;
    s.Header(1);                                                    // header: root object 1, version 1.0
    s.Library(2, kLib);                                             // BinaryLibrary 2
    s.Byte(0x05).I32(1).Str("CarsData").I32(2).Str("OwnedSkins").Str("ActiveSkins") // ClassWithMembersAndTypes 1
        .Byte(3).Byte(3).Str(kOwnedList).Str(kActiveList).I32(2);   //   both SystemClass; library 2
    s.Byte(0x09).I32(3);                                            //   OwnedSkins: MemberReference 3
    s.Byte(0x09).I32(4);                                            //   ActiveSkins: MemberReference 4
    s.Byte(0x04).I32(3).Str(kOwnedList).I32(3).Str("_items").Str("_size").Str("_version") // SystemClassWithMembersAndTypes 3
        .Byte(4).Byte(0).Byte(0).Str("CarSkinData[]").I32(2).Byte(8).Byte(8); //   Class of library 2, Int32, Int32
    s.Byte(0x09).I32(5).I32(1).I32(1);                              //   _items: MemberReference 5, _size 1, _version 1
    s.Byte(0x04).I32(4).Str(kActiveList).I32(3).Str("_items").Str("_size").Str("_version") // SystemClassWithMembersAndTypes 4
        .Byte(4).Byte(0).Byte(0).Str("ActiveSkinData[]").I32(2).Byte(8).Byte(8);
    s.Byte(0x09).I32(6).I32(1).I32(1);                              //   _items: MemberReference 6, _size 1, _version 1
    s.Byte(0x07).I32(5).Byte(0).I32(1).I32(4).Byte(4).Str("CarSkinData").I32(2); // BinaryArray 5: single, rank 1, length 4
    s.Byte(0x05).I32(-7).Str("CarSkinData").I32(2).Str("CarId").Str("SkinIndex") //   ClassWithMembersAndTypes -7
        .Byte(1).Byte(0).Byte(8).I32(2);                            //     String, Int32; library 2
    s.Byte(0x06).I32(8).Str("moto").I32(1);                         //     CarId: BinaryObjectString 8; SkinIndex 1
    for (int32_t id : {-9, -10, -11})
        s.Byte(0x01).I32(id).I32(-7).Byte(0x0A).I32(0);             //   ClassWithId of -7: CarId ObjectNull, SkinIndex 0
    s.Byte(0x07).I32(6).Byte(0).I32(1).I32(4).Byte(4).Str("ActiveSkinData").I32(2); // BinaryArray 6
    s.Byte(0x05).I32(-12).Str("ActiveSkinData").I32(2).Str("CarId").Str("ActiveSkinIndex") // ClassWithMembersAndTypes -12
        .Byte(1).Byte(0).Byte(8).I32(2);
    s.Byte(0x09).I32(8).I32(1);                                     //     CarId: MemberReference 8; ActiveSkinIndex 1
    for (int32_t id : {-13, -14, -15})
        s.Byte(0x01).I32(id).I32(-12).Byte(0x0A).I32(0);            //   ClassWithId of -12: default structs
    s.Byte(0x0B);                                                   // MessageEnd
    return s.Bytes;
}
// clang-format on

const CarsData kGoldenModel{{{"moto", 1}}, {{"moto", 1}}};

TEST(CarsDataBinary, WritesTheGoldenBytes) {
    EXPECT_EQ(EncodeBinary(kGoldenModel), GoldenCarsData());
}

TEST(CarsDataBinary, ReadsTheGoldenBytes) {
    EXPECT_EQ(DecodeBinary<CarsData>(GoldenCarsData()), kGoldenModel);
}

const CarsData kCarsCases[] = {
    {},
    {{{"moto", 1}}, {}},
    {{{"", 0}, {"Grüße 世界 🚗", -5}, {"moto", 2}, {"moto", 3}, {"truck", 0}}, {{"truck", 0}, {"moto", 3}}},
};

const ConstructionPlacementModel kPlacementCases[] = {
    {},
    {{-1}},
    {{0, -1, 2, 2147483647, -2147483648}},
};

template <class Model>
void ExpectRoundTrips(const Model& model) {
    EXPECT_EQ(DecodeBinary<Model>(EncodeBinary(model)), model);
    EXPECT_EQ(FromJson<Model>(ToJson(model)), model);
    EXPECT_EQ(FromJson<Model>(nlohmann::json::parse(ToJson(model).dump())), model);
}

TEST(ModelEncodings, RoundTripEveryModel) {
    for (const CarsData& model : kCarsCases)
        ExpectRoundTrips(model);
    for (const ConstructionPlacementModel& model : kPlacementCases)
        ExpectRoundTrips(model);
}

TEST(ModelEncodings, JsonUsesMemberNames) {
    EXPECT_EQ(ToJson(kGoldenModel), nlohmann::json::parse(R"({"OwnedSkins":[{"CarId":"moto","SkinIndex":1}],
                                                              "ActiveSkins":[{"CarId":"moto","ActiveSkinIndex":1}]})"));
    EXPECT_EQ(ToJson(ConstructionPlacementModel{{3, -1}}),
              nlohmann::json::parse(R"({"SetsPlacementIndices":[3,-1]})"));
}

// clang-format off
// A CarsData (with an unknown member "Extra" and a null ActiveSkins) whose one owned skin record has the
// given members, for the by-name mapping.
std::vector<uint8_t> OwnedSkinWith(const std::function<void(Stream&)>& layout,
                                   const std::function<void(Stream&)>& values) {
    Stream s;
    s.Header(1).Library(2, kLib);
    s.Byte(0x05).I32(1).Str("CarsData").I32(3).Str("Extra").Str("OwnedSkins").Str("ActiveSkins")
        .Byte(0).Byte(3).Byte(3).Byte(8).Str(kOwnedList).Str(kActiveList).I32(2);
    s.I32(99).Byte(0x09).I32(3).Byte(0x0A);
    s.Byte(0x04).I32(3).Str(kOwnedList).I32(2).Str("_size").Str("_items").Byte(0).Byte(4).Byte(8).Str("CarSkinData[]").I32(2);
    s.I32(1).Byte(0x09).I32(4);
    s.Byte(0x07).I32(4).Byte(0).I32(1).I32(1).Byte(4).Str("CarSkinData").I32(2);
    s.Byte(0x05).I32(-5).Str("CarSkinData");
    layout(s);
    s.I32(2);
    values(s);
    s.Byte(0x0B);
    return s.Bytes;
}

// clang-format on

TEST(CarsDataBinary, MapsMembersByNameIgnoringUnknownOnes) {
    // Members in another order, unknown members in both records, a null list.
    auto bytes = OwnedSkinWith(
        [](Stream& s) {
            s.I32(3).Str("Color").Str("SkinIndex").Str("CarId").Byte(1).Byte(0).Byte(1).Byte(8);
        },
        [](Stream& s) { s.Byte(0x06).I32(6).Str("red").I32(4).Byte(0x06).I32(7).Str("bus"); });
    EXPECT_EQ(DecodeBinary<CarsData>(bytes), (CarsData{{{"bus", 4}}, {}}));
}

// clang-format off
// The items of one list in two layouts of their class, with the members in other orders: each item
// is read by the layout it has, also when a later item goes back to the first one.
TEST(CarsDataBinary, ReadsEachItemOfAListByItsOwnLayout) {
    Stream s;
    s.Header(1).Library(2, kLib);
    s.Byte(0x05).I32(1).Str("CarsData").I32(2).Str("OwnedSkins").Str("ActiveSkins")
        .Byte(3).Byte(3).Str(kOwnedList).Str(kActiveList).I32(2);
    s.Byte(0x09).I32(3).Byte(0x0A);
    s.Byte(0x04).I32(3).Str(kOwnedList).I32(2).Str("_items").Str("_size").Byte(4).Byte(0).Str("CarSkinData[]").I32(2).Byte(8);
    s.Byte(0x09).I32(4).I32(3);
    s.Byte(0x07).I32(4).Byte(0).I32(1).I32(3).Byte(4).Str("CarSkinData").I32(2);
    s.Byte(0x05).I32(-5).Str("CarSkinData").I32(2).Str("CarId").Str("SkinIndex").Byte(1).Byte(0).Byte(8).I32(2);
    s.Byte(0x06).I32(6).Str("moto").I32(1);
    s.Byte(0x05).I32(-7).Str("CarSkinData").I32(3).Str("SkinIndex").Str("Color").Str("CarId")
        .Byte(0).Byte(1).Byte(1).Byte(8).I32(2);
    s.I32(2).Byte(0x06).I32(8).Str("red").Byte(0x06).I32(9).Str("bus");
    s.Byte(0x01).I32(-10).I32(-5).Byte(0x09).I32(9).I32(3);         // the first layout again
    s.Byte(0x0B);
    EXPECT_EQ(DecodeBinary<CarsData>(s.Bytes), (CarsData{{{"moto", 1}, {"bus", 2}, {"bus", 3}}, {}}));
}
// clang-format on

struct BadFile {
    const char* Name;
    std::vector<uint8_t> Bytes;
    const char* Message;
};

void PrintTo(const BadFile& file, std::ostream* out) {
    *out << file.Name;
}

std::vector<uint8_t> WrongRoot() {
    return EncodeBinary(ConstructionPlacementModel{{1}});
}

// The golden file with the owned skins list's _size, which follows its _items reference, set to size.
std::vector<uint8_t> WithOwnedSkinsSize(uint8_t size) {
    std::vector<uint8_t> bytes = GoldenCarsData();
    const std::vector<uint8_t> items{0x09, 5, 0, 0, 0, 1, 0, 0, 0};
    auto at = std::search(bytes.begin(), bytes.end(), items.begin(), items.end());
    EXPECT_NE(at, bytes.end());
    at[5] = size;
    return bytes;
}

// The golden file with every length-prefixed `from` replaced by `to`, of the same length.
std::vector<uint8_t> Replaced(std::vector<uint8_t> bytes, std::string_view from, std::string_view to) {
    std::vector<uint8_t> needle{static_cast<uint8_t>(from.size())};
    needle.insert(needle.end(), from.begin(), from.end());
    for (auto at = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end()); at != bytes.end();
         at = std::search(at, bytes.end(), needle.begin(), needle.end()))
        at = std::copy(to.begin(), to.end(), at + 1);
    return bytes;
}

const BadFile kBadFiles[] = {
    {"SkinIndexIsAString",
     OwnedSkinWith([](Stream& s) { s.I32(2).Str("CarId").Str("SkinIndex").Byte(1).Byte(1); },
                   [](Stream& s) { s.Byte(0x0A).Byte(0x06).I32(6).Str("1"); }),
     "CarsData.OwnedSkins[0].SkinIndex must be a 32-bit integer"},
    {"CarIdIsAnInt64",
     OwnedSkinWith([](Stream& s) { s.I32(1).Str("CarId").Byte(0).Byte(9); },
                   [](Stream& s) { s.I32(0).I32(0); }),
     "CarId must be a string"},
    {"OtherModelsFile", WrongRoot(), "holds a 'ConstructionPlacementModel', not a 'CarsData'"},
    {"ListMemberMissing", Replaced(GoldenCarsData(), "ActiveSkins", "ActiveSkinz"),
     "CarsData.ActiveSkins is missing"},
    {"RecordMemberMissing", Replaced(GoldenCarsData(), "SkinIndex", "SkinIndey"),
     "CarsData.OwnedSkins[0].SkinIndex is missing"},
    {"ListSizeShrunk", WithOwnedSkinsSize(0), "CarsData.OwnedSkins has size 0 but holds an item at [0]"},
    {"ListSizeBeyondItsArray", WithOwnedSkinsSize(5), "CarsData.OwnedSkins has size 5 but room for 4"},
    {"NotAFile", {'h', 'i'}, "no header record"},
};

class CarsDataBadFile : public testing::TestWithParam<BadFile> {};

TEST_P(CarsDataBadFile, IsASerializationError) {
    try {
        DecodeBinary<CarsData>(GetParam().Bytes);
        FAIL() << "accepted";
    } catch (const SerializationError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().Message), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, CarsDataBadFile, testing::ValuesIn(kBadFiles),
                         [](const testing::TestParamInfo<BadFile>& p) { return std::string(p.param.Name); });

TEST(CarsDataBinary, EveryTruncationOfAFileIsAnError) {
    auto bytes = EncodeBinary(kCarsCases[2]);
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        // A heap block of exactly the prefix, so that the sanitizers catch a read past its end.
        const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_THROW(DecodeBinary<CarsData>(prefix), SerializationError) << length;
    }
}

// What one flipped bit of a valid file may do short of an error: leave the model as it was, change
// one stored value (a string, for every reference to it), or grow a list by default items (its size
// grown past the real items). It never loses an item or a value; in a member name it is an error.
template <class Model>
void ExpectEveryBitFlipIsAnErrorOrLosesNothing(const std::vector<uint8_t>& file) {
    const nlohmann::json original = ToJson(DecodeBinary<Model>(file)).flatten();
    std::vector<bool> inMemberName(file.size());
    for (std::string_view name : {"OwnedSkins", "ActiveSkins", "CarId", "SkinIndex", "ActiveSkinIndex",
                                  "SetsPlacementIndices", "_items", "_size"}) {
        std::vector<uint8_t> prefixed{static_cast<uint8_t>(name.size())};
        prefixed.insert(prefixed.end(), name.begin(), name.end());
        for (auto at = std::search(file.begin(), file.end(), prefixed.begin(), prefixed.end());
             at != file.end(); at = std::search(at + 1, file.end(), prefixed.begin(), prefixed.end()))
            std::fill_n(inMemberName.begin() + (at - file.begin()) + 1, name.size(), true);
    }
    for (std::size_t at = 0; at < file.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            SCOPED_TRACE("byte " + std::to_string(at) + " bit " + std::to_string(bit));
            std::vector<uint8_t> flipped = file;
            flipped[at] ^= static_cast<uint8_t>(1u << bit);
            nlohmann::json read;
            try {
                read = ToJson(DecodeBinary<Model>(flipped)).flatten();
            } catch (const SerializationError&) {
                continue;
            }
            EXPECT_FALSE(inMemberName[at]) << "a damaged member name reads as " << read.dump();
            std::set<std::pair<nlohmann::json, nlohmann::json>> changes;
            for (const auto& [path, value] : original.items()) {
                ASSERT_TRUE(read.contains(path)) << "lost " << path << ": " << read.dump();
                if (read[path] != value) changes.emplace(value, read[path]);
            }
            EXPECT_LE(changes.size(), 1u) << read.dump();
            for (const auto& [path, value] : read.items()) {
                if (!original.contains(path)) {
                    EXPECT_TRUE(value == 0 || value == "") << path << ": " << value;
                }
            }
        }
    }
}

TEST(ModelEncodings, EverySingleBitFlipOfAFileIsAnErrorOrLosesNothing) {
    ExpectEveryBitFlipIsAnErrorOrLosesNothing<CarsData>(GoldenCarsData());
    ExpectEveryBitFlipIsAnErrorOrLosesNothing<ConstructionPlacementModel>(
        EncodeBinary(ConstructionPlacementModel{{2, -1, 3}}));
}

// The binary writer itself takes any model; the readers hold lists and strings to their limits, the
// limits at which RequireWritable stops a model from being written.
TEST(ModelEncodings, ListsAndStringsAtTheirLimitsReadAndOneMoreIsRefused) {
    struct Case {
        const char* name;
        CarsData atLimit;
        CarsData overLimit;
        const char* message;
    };
    const Case cases[] = {
        {"skins",
         {std::vector<CarSkinData>(kMaxListItems, {"moto", 1}), {}},
         {std::vector<CarSkinData>(kMaxListItems + 1, {"moto", 1}), {}},
         "CarsData.OwnedSkins has 65537 items, over the limit of 65536"},
        {"id",
         {{}, {{std::string(kMaxTextBytes, 'x'), 0}}},
         {{}, {{std::string(kMaxTextBytes + 1, 'x'), 0}}},
         "CarsData.ActiveSkins[0].CarId is 257 bytes long, over the limit of 256"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NO_THROW(RequireWritable(c.atLimit));
        EXPECT_EQ(DecodeBinary<CarsData>(EncodeBinary(c.atLimit)), c.atLimit);
        for (const auto& refuse : std::initializer_list<std::function<void()>>{
                 [&] { RequireWritable(c.overLimit); },
                 [&] { DecodeBinary<CarsData>(EncodeBinary(c.overLimit)); }}) {
            try {
                refuse();
                ADD_FAILURE() << "accepted";
            } catch (const SerializationError& error) {
                EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
            }
        }
    }
}

struct BadJson {
    const char* Name;
    const char* Text;
    const char* Message;
};

void PrintTo(const BadJson& json, std::ostream* out) {
    *out << json.Name;
}

const BadJson kBadJson[] = {
    {"NotAnObject", "[]", "CarsData must be an object"},
    {"ListIsAnObject", R"({"OwnedSkins":{},"ActiveSkins":[]})", "CarsData.OwnedSkins must be an array"},
    {"ItemIsANumber", R"({"OwnedSkins":[],"ActiveSkins":[3]})", "CarsData.ActiveSkins[0] must be an object"},
    {"CarIdIsANumber", R"({"OwnedSkins":[{"CarId":1,"SkinIndex":0}],"ActiveSkins":[]})",
     "CarsData.OwnedSkins[0].CarId must be a string"},
    {"IndexIsAFraction", R"({"OwnedSkins":[{"CarId":"a","SkinIndex":1.5}],"ActiveSkins":[]})",
     "SkinIndex must be a 32-bit integer"},
    {"IndexTooLarge", R"({"OwnedSkins":[{"CarId":"a","SkinIndex":2147483648}],"ActiveSkins":[]})",
     "SkinIndex must be a 32-bit integer"},
    {"IndexTooSmall", R"({"OwnedSkins":[{"CarId":"a","SkinIndex":-2147483649}],"ActiveSkins":[]})",
     "SkinIndex must be a 32-bit integer"},
    {"MisspeltList", R"({"ownedSkins":[],"OwnedSkins":[],"ActiveSkins":[]})",
     "CarsData has no member 'ownedSkins'"},
    {"UnknownItemMember", R"({"OwnedSkins":[{"CarId":"a","SkinIndex":0,"Color":1}],"ActiveSkins":[]})",
     "CarsData.OwnedSkins[0] has no member 'Color'"},
    {"ListMissing", R"({"OwnedSkins":[]})", "CarsData.ActiveSkins is missing"},
    {"ItemMemberMissing", R"({"OwnedSkins":[{"CarId":"moto"}],"ActiveSkins":[]})",
     "CarsData.OwnedSkins[0].SkinIndex is missing"},
    {"Empty", "{}", "CarsData.OwnedSkins is missing"},
};

class CarsDataBadJson : public testing::TestWithParam<BadJson> {};

TEST_P(CarsDataBadJson, IsASerializationError) {
    try {
        FromJson<CarsData>(nlohmann::json::parse(GetParam().Text));
        FAIL() << "accepted";
    } catch (const SerializationError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().Message), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, CarsDataBadJson, testing::ValuesIn(kBadJson),
                         [](const testing::TestParamInfo<BadJson>& p) { return std::string(p.param.Name); });

} // namespace
} // namespace rl
