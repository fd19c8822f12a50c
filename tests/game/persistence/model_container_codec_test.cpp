// The codec the serializers and the model command write through: it writes only what its readers
// take back, in every encoding.

#include "engine/serialization/serialization_limits.h"
#include "game/persistence/model_container_codec.h"
#include "game/persistence/model_container_types.h"

#include <gtest/gtest.h>

namespace rl {
namespace {

const RijndaelKey& Key() {
    static const RijndaelKey key = RijndaelKey::FromDeviceId("codec-test-device-0000000000000001");
    return key;
}

const ModelCodec& Cars() {
    return *FindModelCodec(TypeOf<CarsData>());
}

// Every list full and every id at its length limit. The ids are all the same, so that the binary file
// stays small while the reader still makes a copy of each: the most a binary model can cost to read.
CarsData Largest() {
    const std::string id(kMaxTextBytes, 'x');
    return {std::vector<CarSkinData>(kMaxListItems, {id, 1}),
            std::vector<ActiveSkinData>(kMaxListItems, {id, 2})};
}

// The binary reader's budgets for a whole file (value slots, string copies) are enough for it. Base64
// and Rijndael only wrap the binary file, which stays far below the size limit.
TEST(ModelContainerCodec, TheLargestModelReadsBackFromABinaryFile) {
    const CarsData largest = Largest();
    const std::string file = Cars().encode(&largest, ModelFileEncoding::Binary, nullptr);
    EXPECT_EQ(std::any_cast<CarsData>(Cars().decode(file, ModelFileEncoding::Binary, nullptr)), largest);
    // Its XML form, one element per member of every item, would not fit a file.
    try {
        Cars().encode(&largest, ModelFileEncoding::Xml, nullptr);
        FAIL() << "written";
    } catch (const SerializationError& error) {
        EXPECT_NE(
            std::string(error.what()).find("the encoded CarsData is larger than the limit of 16777216 bytes"),
            std::string::npos)
            << error.what();
    }
}

TEST(ModelContainerCodec, RefusesToWriteWhatItsReadersRefuse) {
    struct Case {
        const char* name;
        CarsData model;
        std::vector<ModelFileEncoding> refusedIn;
        const char* message;
    };
    using enum ModelFileEncoding;
    const std::vector<ModelFileEncoding> every = {Binary, Xml, Base64, Rijndael};
    const Case cases[] = {
        {"too many skins",
         {std::vector<CarSkinData>(kMaxListItems + 1), {}},
         every,
         "CarsData.OwnedSkins has 65537 items, over the limit of 65536"},
        {"a long id",
         {{}, {{"", 0}, {std::string(kMaxTextBytes + 1, 'x'), 0}}},
         every,
         "CarsData.ActiveSkins[1].CarId is 257 bytes long"},
        {"not UTF-8",
         {{{"tr\xFC"
            "ck",
            0}},
          {}},
         every,
         "CarsData.OwnedSkins[0].CarId is not valid UTF-8 at byte 2"},
        // Binary files carry any character; XML 1.0 has no NUL.
        {"a NUL", {{{std::string("a\0b", 3), 0}}, {}}, {Xml}, "<CarId> cannot hold U+0000 at byte 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (ModelFileEncoding encoding : every) {
            SCOPED_TRACE(static_cast<int>(encoding));
            const bool refused =
                std::find(c.refusedIn.begin(), c.refusedIn.end(), encoding) != c.refusedIn.end();
            try {
                const std::string file = Cars().encode(&c.model, encoding, &Key());
                EXPECT_FALSE(refused) << "written";
                EXPECT_EQ(std::any_cast<CarsData>(Cars().decode(file, encoding, &Key())), c.model);
            } catch (const SerializationError& error) {
                EXPECT_TRUE(refused) << error.what();
                EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
            }
        }
    }
}

TEST(ModelContainerCodec, RefusesAFileOverTheSizeLimitInEveryEncoding) {
    const std::string file(kMaxFileBytes + 1, 'A');
    for (ModelFileEncoding encoding : {ModelFileEncoding::Binary, ModelFileEncoding::Xml,
                                       ModelFileEncoding::Base64, ModelFileEncoding::Rijndael}) {
        SCOPED_TRACE(static_cast<int>(encoding));
        try {
            Cars().decode(file, encoding, &Key());
            ADD_FAILURE() << "read";
        } catch (const SerializationError& error) {
            EXPECT_NE(std::string(error.what()).find("larger than the limit"), std::string::npos)
                << error.what();
        }
    }
}

} // namespace
} // namespace rl
