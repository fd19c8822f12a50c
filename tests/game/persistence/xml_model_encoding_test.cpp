// The XML form of the game's two persistent models.

#include "engine/serialization/serialization_limits.h"
#include "game/persistence/cars_data.h"
#include "game/persistence/construction_placement_model.h"
#include "game/persistence/xml_model_encoding.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace rl {
namespace {

template <class T>
class XmlModelRoundTripTest : public ::testing::Test {};

// The primary template is declared without a body, so a type added to Models builds only once it
// has a specialization of its own.
template <class T>
std::vector<T> Samples();

// T appears nowhere in the parameters; the specialization is matched through its return type.
template <>
std::vector<CarsData> Samples() {
    // In order: an empty model; one car id twice, which must survive as two entries in the same
    // order; UTF-8 sequences of two, three and four bytes; and an empty id, the characters XML has
    // to escape, an id with spaces at both ends that must not be trimmed, and both ends of
    // int32_t.
    return {
        {},
        {{{"car-1", 0}, {"car-1", 3}}, {}},
        {{}, {{"trück \xe2\x86\x92 \xf0\x9f\x9a\x97", 2}}},
        {{{"", INT32_MIN}, {"<&>\"'", INT32_MAX}}, {{" spaced ", -1}}},
    };
}

template <>
std::vector<ConstructionPlacementModel> Samples() {
    return {{}, {{-1}}, {{0, -1, 7, INT32_MAX, INT32_MIN}}};
}

using Models = ::testing::Types<CarsData, ConstructionPlacementModel>;
TYPED_TEST_SUITE(XmlModelRoundTripTest, Models);

// Encodes and decodes with the same pair of functions, so a mistake made alike in both would pass
// here; the literal text in the next test is what fixes the form itself.
TYPED_TEST(XmlModelRoundTripTest, ReadsBackWhatItWrote) {
    for (const TypeParam& model : Samples<TypeParam>()) {
        const std::string xml = EncodeXmlModel(model);
        SCOPED_TRACE(xml);
        EXPECT_EQ(DecodeXmlModel<TypeParam>(xml), model);
    }
}

// The comparison is of the whole text, so whitespace counts: two spaces per level, an empty list
// written as one tag with a space before the slash, and no newline after the closing tag.
TEST(XmlModelEncodingTest, WritesThePlatformSerializersForm) {
    const char* header = "<?xml version=\"1.0\"?>\n";
    const char* namespaces = " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                             "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";
    EXPECT_EQ(EncodeXmlModel(CarsData{{{"a", 1}}, {}}), std::string(header) + "<CarsData" + namespaces +
                                                            ">\n"
                                                            "  <OwnedSkins>\n"
                                                            "    <CarSkinData>\n"
                                                            "      <CarId>a</CarId>\n"
                                                            "      <SkinIndex>1</SkinIndex>\n"
                                                            "    </CarSkinData>\n"
                                                            "  </OwnedSkins>\n"
                                                            "  <ActiveSkins />\n"
                                                            "</CarsData>");
    // Items of a plain integer list are named after their type, <int>, where the car list above
    // names them after its structure, <CarSkinData>.
    EXPECT_EQ(EncodeXmlModel(ConstructionPlacementModel{{-1, 2}}),
              std::string(header) + "<ConstructionPlacementModel" + namespaces +
                  ">\n"
                  "  <SetsPlacementIndices>\n"
                  "    <int>-1</int>\n"
                  "    <int>2</int>\n"
                  "  </SetsPlacementIndices>\n"
                  "</ConstructionPlacementModel>");
}

TEST(XmlModelEncodingTest, ReadsLeniently) {
    // Missing members stay at their defaults; members and items it does not know are skipped.
    const CarsData read = DecodeXmlModel<CarsData>(
        "<CarsData><Extra>1</Extra><OwnedSkins><CarSkinData><SkinIndex>4</SkinIndex></CarSkinData>"
        "<Other /></OwnedSkins></CarsData>");
    // One entry, not two: <Other /> adds no item. Its CarId was missing and stays empty, while
    // SkinIndex reads 4; the absent ActiveSkins gives an empty list.
    EXPECT_EQ(read, (CarsData{{{"", 4}}, {}}));
}

// Because unknown members are skipped, the other model's file would read as an empty CarsData if
// its root element were accepted. A value that is present but not a number is likewise an error,
// unlike a missing one, which keeps its default.
TEST(XmlModelEncodingTest, RefusesAnotherModelsFileAndBadValues) {
    EXPECT_THROW(DecodeXmlModel<CarsData>(EncodeXmlModel(ConstructionPlacementModel{{1}})),
                 SerializationError);
    EXPECT_THROW(DecodeXmlModel<ConstructionPlacementModel>(
                     "<ConstructionPlacementModel><SetsPlacementIndices><int>one</int>"
                     "</SetsPlacementIndices></ConstructionPlacementModel>"),
                 SerializationError);
}

// Cuts the text at each length from 0 to one byte short of the whole, which includes a cut between
// the two bytes of the "ü". The last prefix lacks just the final ">". This relies on the encoder
// ending at that tag: with a trailing newline, the longest prefix would be a complete document and
// would not throw.
TEST(XmlModelEncodingTest, EveryTruncationOfAFileIsAnError) {
    const std::string xml = EncodeXmlModel(CarsData{{{"moto", 1},
                                                     {"tr\xC3\xBC"
                                                      "ck",
                                                      -2}},
                                                    {{"moto", 1}}});
    for (std::size_t length = 0; length < xml.size(); ++length) {
        // A heap block of exactly the prefix, so that the sanitizers catch a read past its end.
        const std::vector<char> prefix(xml.begin(), xml.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_THROW(DecodeXmlModel<CarsData>(std::string_view(prefix.data(), prefix.size())),
                     SerializationError)
            << length;
    }
}

// Both limits are inclusive: 65536 items and 256 bytes are read, 65537 and 257 are refused. The
// expected messages spell these numbers out, so a change to either constant needs a change to the
// strings too.
TEST(XmlModelEncodingTest, ListsAndStringsAtTheirLimitsReadAndOneMoreIsRefused) {
    const auto placement = [](std::size_t items) {
        std::string xml = "<ConstructionPlacementModel><SetsPlacementIndices>";
        for (std::size_t i = 0; i < items; ++i)
            xml += "<int>7</int>";
        return xml + "</SetsPlacementIndices></ConstructionPlacementModel>";
    };
    EXPECT_EQ(
        DecodeXmlModel<ConstructionPlacementModel>(placement(kMaxListItems)).SetsPlacementIndices.size(),
        kMaxListItems);
    // The limit on an id counts bytes, not characters; with 'x' the two are the same.
    const auto cars = [](std::size_t idBytes) {
        return "<CarsData><OwnedSkins><CarSkinData><CarId>" + std::string(idBytes, 'x') +
               "</CarId></CarSkinData></OwnedSkins></CarsData>";
    };
    // at(0) turns a lost entry into an exception, where indexing an empty list would be undefined.
    EXPECT_EQ(DecodeXmlModel<CarsData>(cars(kMaxTextBytes)).OwnedSkins.at(0).CarId.size(), kMaxTextBytes);
    // Two lambdas have two different types, so std::function gives them one type to share an
    // array. They are stored unrun, which lets the loop below call each inside its own try.
    const std::pair<std::function<void()>, const char*> refused[] = {
        {[&] { DecodeXmlModel<ConstructionPlacementModel>(placement(kMaxListItems + 1)); },
         "<SetsPlacementIndices> has 65537 items, over the limit of 65536"},
        {[&] { DecodeXmlModel<CarsData>(cars(kMaxTextBytes + 1)); }, "<CarId> is 257 bytes long"},
    };
    for (const auto& [decode, message] : refused) {
        try {
            decode();
            ADD_FAILURE() << "accepted: " << message;
        } catch (const SerializationError& error) {
            // Looks for the message as a part of the text, leaving the error free to say more
            // around it.
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

} // namespace
} // namespace rl
