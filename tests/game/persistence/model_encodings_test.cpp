#include "game/persistence/model_encodings.h"
#include "tests/engine/serialization/nrbf_test_bytes.h"

#include <gtest/gtest.h>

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
// A CarsData whose first owned skin record has the given members, for the by-name mapping.
std::vector<uint8_t> OwnedSkinWith(const std::function<void(Stream&)>& layout,
                                   const std::function<void(Stream&)>& values) {
    Stream s;
    s.Header(1).Library(2, kLib);
    s.Byte(0x05).I32(1).Str("CarsData").I32(2).Str("Extra").Str("OwnedSkins").Byte(0).Byte(3).Byte(8).Str(kOwnedList).I32(2);
    s.I32(99).Byte(0x09).I32(3);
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

TEST(CarsDataBinary, MapsMembersByNameIgnoringUnknownAndMissing) {
    // Members in another order, an unknown member, no ActiveSkins at all.
    auto bytes = OwnedSkinWith(
        [](Stream& s) {
            s.I32(3).Str("Color").Str("SkinIndex").Str("CarId").Byte(1).Byte(0).Byte(1).Byte(8);
        },
        [](Stream& s) { s.Byte(0x06).I32(6).Str("red").I32(4).Byte(0x06).I32(7).Str("bus"); });
    EXPECT_EQ(DecodeBinary<CarsData>(bytes), (CarsData{{{"bus", 4}}, {}}));
}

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

TEST(CarsDataBinary, ListSizeBeyondItsArrayIsAnError) {
    auto bytes = GoldenCarsData();
    // The first list's _size (1) follows its "_items" reference; claim 5 items in an array of 4.
    std::vector<uint8_t> ref{0x09, 5, 0, 0, 0, 1, 0, 0, 0};
    auto at = std::search(bytes.begin(), bytes.end(), ref.begin(), ref.end());
    ASSERT_NE(at, bytes.end());
    at[5] = 5;
    EXPECT_THROW(DecodeBinary<CarsData>(bytes), SerializationError);
}

TEST(CarsDataBinary, EveryTruncationOfAFileIsAnError) {
    auto bytes = EncodeBinary(kCarsCases[2]);
    for (std::size_t length = 0; length < bytes.size(); ++length)
        EXPECT_THROW(DecodeBinary<CarsData>(std::span(bytes).first(length)), SerializationError) << length;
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
    {"ListIsAnObject", R"({"OwnedSkins":{}})", "CarsData.OwnedSkins must be an array"},
    {"ItemIsANumber", R"({"ActiveSkins":[3]})", "CarsData.ActiveSkins[0] must be an object"},
    {"CarIdIsANumber", R"({"OwnedSkins":[{"CarId":1}]})", "CarsData.OwnedSkins[0].CarId must be a string"},
    {"IndexIsAFraction", R"({"OwnedSkins":[{"SkinIndex":1.5}]})", "SkinIndex must be a 32-bit integer"},
    {"IndexTooLarge", R"({"OwnedSkins":[{"SkinIndex":2147483648}]})", "SkinIndex must be a 32-bit integer"},
    {"IndexTooSmall", R"({"OwnedSkins":[{"SkinIndex":-2147483649}]})", "SkinIndex must be a 32-bit integer"},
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

TEST(ModelEncodings, JsonIgnoresUnknownKeysAndKeepsDefaultsForMissingOnes) {
    EXPECT_EQ(FromJson<CarsData>(nlohmann::json::parse(R"({"Other":1,"OwnedSkins":[{"CarId":"moto"}]})")),
              (CarsData{{{"moto", 0}}, {}}));
    EXPECT_EQ(FromJson<ConstructionPlacementModel>(nlohmann::json::object()), ConstructionPlacementModel{});
}

} // namespace
} // namespace rl
