/*
 * Drives RunModelCommand in process and checks its three exit codes: 0 for success, 1 for a file
 * or stream that fails, 2 for bad arguments or JSON. A run goes through the fixture, which feeds a
 * string as standard input and hands back the code with both output texts; the last test calls the
 * command directly to give it a broken output stream. The data folder passed along selects the
 * device id behind the rijndael encoding, so a file written under one folder has to be dumped
 * under the same one. Failure cases also pin part of the message, since several causes share a
 * code.
 */
#include "app/model_command.h"
#include "engine/serialization/serialization_limits.h"
#include "engine/storage/device_id.h"
#include "game/persistence/model_container_codec.h"
#include "tests/engine/storage/storage_test_support.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

namespace rl {
namespace {

using Verb = ModelCommand::Verb;

// The smallest input that model write accepts for CarsData: both lists may be empty, but neither
// may be left out.
constexpr const char* kEmptyCars = R"({"OwnedSkins":[],"ActiveSkins":[]})";

// What one run leaves behind, copied out of its streams so that a test can compare runs after they
// are over.
struct Outcome {
    int code;
    std::string out;
    std::string err;
};

// GoogleTest builds a new fixture for each test, so a device id or model file made by one test is
// not met by another.
class ModelCommandTest : public ::testing::Test {
protected:
    // Runs against the fixture's own folder, so successive calls in a test share one device id.
    Outcome Run(const ModelCommand& command, const std::string& input = "") {
        return RunIn(dir.Path(), command, input);
    }

    // Takes the data folder separately from the path inside the command, which lets a test read
    // one installation's file with another's device id.
    static Outcome RunIn(const std::filesystem::path& dataDir, const ModelCommand& command,
                         const std::string& input) {
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream err;
        const int code = RunModelCommand(command, dataDir, in, out, err);
        return {code, out.str(), err.str()};
    }

    std::filesystem::path File() const { return dir.Path() / "model.save"; }

    // Serves both as the data folder that holds the device id and as the place of the model files.
    test::TempDir dir;
};

TEST_F(ModelCommandTest, WhatIsWrittenFromJsonDumpsAsTheSameJsonInEveryEncoding) {
    struct Case {
        const char* type;
        const char* encoding;
        ModelFileEncoding fileEncoding;
        const char* json;
    };
    // The dump is compared as text, so members stand here in the order it prints them, ActiveSkins
    // before OwnedSkins. The ü checks that text beyond ASCII survives unescaped.
    const char* cars = R"({"ActiveSkins":[{"ActiveSkinIndex":1,"CarId":"moto"}],)"
                       R"("OwnedSkins":[{"CarId":"moto","SkinIndex":1},{"CarId":"trück","SkinIndex":0}]})";
    // The -1 makes sure that negative indices keep their sign in every encoding.
    const char* placement = R"({"SetsPlacementIndices":[2,-1,0]})";
    const Case cases[] = {
        {"CarsData", "binary", ModelFileEncoding::Binary, cars},
        {"CarsData", "xml", ModelFileEncoding::Xml, cars},
        {"CarsData", "base64", ModelFileEncoding::Base64, cars},
        {"CarsData", "rijndael", ModelFileEncoding::Rijndael, cars},
        {"ConstructionPlacementModel", "binary", ModelFileEncoding::Binary, placement},
        {"ConstructionPlacementModel", "xml", ModelFileEncoding::Xml, placement},
        {"ConstructionPlacementModel", "base64", ModelFileEncoding::Base64, placement},
        {"ConstructionPlacementModel", "rijndael", ModelFileEncoding::Rijndael, placement},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " in " + c.encoding);
        // Without this, a write that did nothing could pass on the file left by the case before.
        std::filesystem::remove(File());
        const Outcome write = Run({Verb::Write, c.type, c.encoding, File()}, c.json);
        ASSERT_EQ(write.code, 0) << write.err;

        // The file is what the game's serializer of that encoding reads, not some form of the tool's own.
        const ModelCodec* codec = FindModelCodec(std::string_view(c.type));
        ASSERT_NE(codec, nullptr);
        // Built from the same folder the write used. Any other device id would give a different
        // key and the decode below would come back empty.
        const std::optional<RijndaelKey> key =
            c.fileEncoding == ModelFileEncoding::Rijndael
                ? std::make_optional(RijndaelKey::FromDeviceId(DeviceUniqueIdentifier(dir.Path())))
                : std::nullopt;
        // Decoding through the codec directly keeps the check independent of the dump: a fault
        // shared by the tool's write and dump would cancel out in the round trip alone.
        const std::any decoded = codec->decode(test::ReadFile(File()), c.fileEncoding, key ? &*key : nullptr);
        EXPECT_TRUE(decoded.has_value());

        const Outcome dump = Run({Verb::Dump, c.type, c.encoding, File()});
        EXPECT_EQ(dump.code, 0) << dump.err;
        EXPECT_EQ(dump.out, std::string(c.json) + "\n");
        EXPECT_EQ(dump.err, "");
    }
}

TEST_F(ModelCommandTest, TheDeviceIdIsNeverShown) {
    const Outcome write = Run({Verb::Write, "CarsData", "rijndael", File()}, kEmptyCars);
    ASSERT_EQ(write.code, 0) << write.err;
    // Asked for after the write, so this is the id that the file was encoded with.
    const std::string id = DeviceUniqueIdentifier(dir.Path());
    const Outcome dump = Run({Verb::Dump, "CarsData", "rijndael", File()});
    EXPECT_EQ(dump.code, 0);
    // Nor the key made from it: its bytes are the id's first characters.
    for (const Outcome& outcome : {write, dump}) {
        // Searching for the first eight characters finds the whole id as well as any longer piece
        // from its start.
        EXPECT_EQ((outcome.out + outcome.err).find(id.substr(0, 8)), std::string::npos);
    }
}

TEST_F(ModelCommandTest, AFileThatCannotBeReadFailsWithTheReason) {
    // Encoded with the key of dir; the cases below open it from folders with another id and with
    // none.
    ASSERT_EQ(Run({Verb::Write, "CarsData", "rijndael", File()}, kEmptyCars).code, 0);
    test::TempDir otherDevice;
    test::TempDir noDevice;
    DeviceUniqueIdentifier(otherDevice.Path()); // that installation has a key of its own
    // The length is given because the third byte is zero: 2 bytes before it, the zero and 7
    // letters make 10. Without it the string would end after two bytes.
    test::WriteFile(dir.Path() / "random.save", std::string("\x07\xfe\x00garbage", 10));
    // The literal is split after \xFC because the c of "ck" is a hex digit and would join the
    // escape. The bad byte has offset 44: the four opening tags take 10 + 12 + 13 + 7 = 42 bytes,
    // then "tr".
    test::WriteFile(dir.Path() / "latin1.xml",
                    "<CarsData><OwnedSkins><CarSkinData><CarId>tr\xFC"
                    "ck</CarId>"
                    "<SkinIndex>0</SkinIndex></CarSkinData></OwnedSkins></CarsData>");
    // A sound file of the wrong model, so the failure is about its type, and the message has to
    // name the type found.
    ASSERT_EQ(Run({Verb::Write, "ConstructionPlacementModel", "binary", dir.Path() / "placement.save"},
                  R"({"SetsPlacementIndices":[]})")
                  .code,
              0);
    struct Case {
        const char* name;
        std::filesystem::path dataDir;
        ModelCommand command;
        const char* reason;
    };
    const Case cases[] = {
        {"missing", dir.Path(), {Verb::Dump, "CarsData", "xml", dir.Path() / "none.save"}, "no such file"},
        {"random bytes",
         dir.Path(),
         {Verb::Dump, "CarsData", "binary", dir.Path() / "random.save"},
         "does not hold a CarsData in binary"},
        {"other model",
         dir.Path(),
         {Verb::Dump, "CarsData", "binary", dir.Path() / "placement.save"},
         "ConstructionPlacementModel"},
        {"another device's key",
         otherDevice.Path(),
         {Verb::Dump, "CarsData", "rijndael", File()},
         "does not hold a CarsData in rijndael"},
        {"no device id yet", noDevice.Path(), {Verb::Dump, "CarsData", "rijndael", File()}, "no device id"},
        {"a folder", dir.Path(), {Verb::Dump, "CarsData", "xml", dir.Path()}, dir.Path().c_str()},
        // Read no further than the size limit, in every encoding.
        {"a device that never ends, binary",
         dir.Path(),
         {Verb::Dump, "CarsData", "binary", "/dev/zero"},
         "/dev/zero is larger than the limit of 16777216 bytes"},
        {"a device that never ends, XML",
         dir.Path(),
         {Verb::Dump, "CarsData", "xml", "/dev/zero"},
         "/dev/zero is larger than the limit"},
        {"a device that never ends, Base64",
         dir.Path(),
         {Verb::Dump, "CarsData", "base64", "/dev/zero"},
         "/dev/zero is larger than the limit"},
        {"a device that never ends, Rijndael",
         dir.Path(),
         {Verb::Dump, "CarsData", "rijndael", "/dev/zero"},
         "/dev/zero is larger than the limit"},
        {"XML that is not UTF-8",
         dir.Path(),
         {Verb::Dump, "CarsData", "xml", dir.Path() / "latin1.xml"},
         "does not hold a CarsData in xml: not an XML 1.0 document: invalid UTF-8 at byte 44"},
        {"unwritable",
         dir.Path(),
         {Verb::Write, "CarsData", "xml", dir.Path() / "no-folder" / "x.save"},
         "no-folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Valid input matters to the unwritable case: it must fail on its path with 1, not on its
        // JSON with 2.
        const Outcome outcome = RunIn(c.dataDir, c.command, kEmptyCars);
        EXPECT_EQ(outcome.code, 1);
        EXPECT_EQ(outcome.out, "");
        EXPECT_NE(outcome.err.find(c.reason), std::string::npos) << outcome.err;
    }
}

// n owned skins of the given id, as model write reads them.
std::string SkinsJson(std::size_t n, const std::string& id) {
    std::string json = R"({"ActiveSkins":[],"OwnedSkins":[)";
    for (std::size_t i = 0; i < n; ++i)
        json.append(i ? "," : "").append(R"({"CarId":")").append(id).append(R"(","SkinIndex":0})");
    return json + "]}";
}

// The first 0 is part of the opening text and the loop adds the rest: n = 3 gives [0,0,0]. n must
// be at least 1, as 0 would still give one item.
std::string PlacementJson(std::size_t n) {
    std::string json = R"({"SetsPlacementIndices":[0)";
    for (std::size_t i = 1; i < n; ++i)
        json += ",0";
    return json + "]}";
}

TEST_F(ModelCommandTest, BadArgumentsAndJsonAreUsageErrorsThatWriteNothing) {
    struct Case {
        // Owning strings, because some inputs are built at run time and a pointer into them would
        // dangle.
        std::string type;
        std::string encoding;
        std::string input;
        std::string message;
    };
    // Sizes sit just past their limits where a limit is tested, and 2147483648 is one more than a
    // 32-bit int holds. Some inputs have two faults, and the message expected is that of the first
    // one met: {} lacks both lists but OwnedSkins is named, and 20,000,000 bytes of CarId fail as
    // too much input before the text limit counts.
    const Case cases[] = {
        // A repair tool takes no guesses: a misspelt member is not a missing one, and neither is empty.
        {"CarsData", "binary", R"({"ownedSkins":[{"CarId":"moto","SkinIndex":1}],"ActiveSkins":[]})",
         "CarsData has no member 'ownedSkins'"},
        {"CarsData", "xml", R"({"OwnedSkins":[]})", "CarsData.ActiveSkins is missing"},
        {"CarsData", "xml", "{}", "CarsData.OwnedSkins is missing"},
        {"CarsData", "base64", R"({"OwnedSkins":[{"CarId":"moto"}],"ActiveSkins":[]})",
         "CarsData.OwnedSkins[0].SkinIndex is missing"},
        {"ConstructionPlacementModel", "xml", R"({"SetsPlacementIndices":[],"Sets":[]})",
         "ConstructionPlacementModel has no member 'Sets'"},
        {"CarsData", "binary",
         "{\"OwnedSkins\":[{\"CarId\":\"tr\xFC"
         "ck\",\"SkinIndex\":0}],\"ActiveSkins\":[]}",
         "standard input: invalid UTF-8 at byte 27"},
        // What the readers would refuse is not written either.
        {"CarsData", "binary", SkinsJson(kMaxListItems + 1, "moto"),
         "CarsData.OwnedSkins has 65537 items, over the limit of 65536"},
        {"ConstructionPlacementModel", "rijndael", PlacementJson(kMaxListItems + 1),
         "ConstructionPlacementModel.SetsPlacementIndices has 65537 items, over the limit of 65536"},
        {"CarsData", "xml", SkinsJson(1, std::string(kMaxTextBytes + 1, 'x')),
         "CarsData.OwnedSkins[0].CarId is 257 bytes long, over the limit of 256"},
        {"CarsData", "binary", SkinsJson(1, std::string(20'000'000, 'x')),
         "standard input is larger than the limit of 16777216 bytes"},
        // XML 1.0 has no such characters, not even as references.
        {"CarsData", "xml", SkinsJson(1, R"(a\u0000b)"), "<CarId> cannot hold U+0000 at byte 1"},
        {"CarsData", "xml", SkinsJson(1, R"(\u0007)"), "<CarId> cannot hold U+0007"},
        {"CarsData", "xml", SkinsJson(1, R"(\uFFFE)"), "<CarId> cannot hold U+FFFE"},
        {"CarsData", "xml", "", "not JSON"},
        {"CarsData", "xml", "{\"OwnedSkins\":[", "not JSON"},
        {"CarsData", "xml", "[]", "must be an object"},
        {"CarsData", "xml", R"({"OwnedSkins":5})", "OwnedSkins must be an array"},
        {"CarsData", "xml", R"({"OwnedSkins":[{"CarId":"a","SkinIndex":"1"}]})",
         "SkinIndex must be a 32-bit"},
        {"CarsData", "binary", R"({"OwnedSkins":[{"CarId":"a","SkinIndex":2147483648}]})", "32-bit"},
        {"ConstructionPlacementModel", "base64", R"({"SetsPlacementIndices":[1.5]})", "32-bit"},
        {"Cars", "xml", "{}", "unknown model type 'Cars'"},
        {"CarsData", "json", "{}", "unknown encoding 'json'"},
    };
    const std::string old = "the old file";
    for (const Case& c : cases) {
        // Cut short because the longest input would put 20 MB into a failure message.
        SCOPED_TRACE(c.input.substr(0, 80));
        // Both states matter: a refused write must not create a file, and must not truncate or
        // replace one that is there.
        for (bool fileExists : {false, true}) {
            std::filesystem::remove(File());
            if (fileExists) test::WriteFile(File(), old);
            const Outcome outcome = Run({Verb::Write, c.type, c.encoding, File()}, c.input);
            EXPECT_EQ(outcome.code, 2);
            EXPECT_EQ(outcome.out, "");
            EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
            if (fileExists)
                EXPECT_EQ(test::ReadFile(File()), old);
            else
                EXPECT_FALSE(std::filesystem::exists(File()));
        }
    }
}

// Writes fail as /dev/full fails them: the stream takes nothing.
class FullBuffer : public std::streambuf {
protected:
    // No put area is ever set, so every character written arrives here; returning eof makes the
    // ostream set its badbit.
    int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST_F(ModelCommandTest, OutputThatCannotBeWrittenIsAFailure) {
    // Gives the dump a readable file. Otherwise it would fail with the same code 1 for a missing
    // file and never reach the output.
    ASSERT_EQ(Run({Verb::Write, "CarsData", "xml", File()}, kEmptyCars).code, 0);
    for (const Verb verb : {Verb::Dump, Verb::Write}) {
        SCOPED_TRACE(verb == Verb::Dump ? "dump" : "write");
        FullBuffer full;
        std::ostream out(&full);
        // Made anew for each verb, so that reading by one run cannot leave the next with an
        // exhausted stream.
        std::istringstream in(kEmptyCars);
        std::ostringstream err;
        EXPECT_EQ(RunModelCommand({verb, "CarsData", "xml", File()}, dir.Path(), in, out, err), 1);
        // The whole text is compared, so a second message beside this one would fail the test too.
        EXPECT_EQ(err.str(), "cannot write the output\n");
    }
}

} // namespace
} // namespace rl
