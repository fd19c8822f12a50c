// The XML form of the game's two persistent models.

#include "game/persistence/cars_data.h"
#include "game/persistence/construction_placement_model.h"
#include "game/persistence/xml_model_encoding.h"

#include <gtest/gtest.h>

namespace rl {
namespace {

template <class T>
class XmlModelRoundTripTest : public ::testing::Test {};

template <class T>
std::vector<T> Samples();

template <>
std::vector<CarsData> Samples() {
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

TYPED_TEST(XmlModelRoundTripTest, ReadsBackWhatItWrote) {
    for (const TypeParam& model : Samples<TypeParam>()) {
        const std::string xml = EncodeXmlModel(model);
        SCOPED_TRACE(xml);
        EXPECT_EQ(DecodeXmlModel<TypeParam>(xml), model);
    }
}

TEST(XmlModelEncodingTest, WritesThePlatformSerializersForm) {
    const char* header = "<?xml version=\"1.0\"?>\n";
    const char* namespaces =
        " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";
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
    EXPECT_EQ(read, (CarsData{{{"", 4}}, {}}));
}

TEST(XmlModelEncodingTest, RefusesAnotherModelsFileAndBadValues) {
    EXPECT_THROW(DecodeXmlModel<CarsData>(EncodeXmlModel(ConstructionPlacementModel{{1}})), SerializationError);
    EXPECT_THROW(DecodeXmlModel<ConstructionPlacementModel>(
                     "<ConstructionPlacementModel><SetsPlacementIndices><int>one</int>"
                     "</SetsPlacementIndices></ConstructionPlacementModel>"),
                 SerializationError);
}

} // namespace
} // namespace rl
