// Persistent model containers over each file encoding: round trips, and damaged files that give an
// error, a backup and an empty model instead of a silent loss.

#include "engine/core/errors.h"
#include "engine/serialization/serialization_limits.h"
#include "game/persistence/binary_model_serializer.h"
#include "game/persistence/model_container_codec.h"
#include "game/persistence/secure_model_serializer.h"
#include "game/persistence/xml_model_serializer.h"
#include "tests/game/frame/entities/designer_field.h"
#include "tests/game/persistence/model_container_fixture.h"

#include <sys/stat.h>

#include <fstream>
#include <functional>

namespace rl {

// A model the game does not have, registered by this test only; its class name in the files is not
// its C++ name, so that only a lookup by type finds its codec.
struct LapEntry {
    std::string Track;
    int32_t Milliseconds = 0;
    bool operator==(const LapEntry&) const = default;
};

struct LapBookModel {
    std::vector<LapEntry> Laps;
    std::vector<int32_t> Podiums;
    std::string Driver;
    bool operator==(const LapBookModel&) const = default;
};

// Specialised at namespace scope ahead of the tests: a specialization must be declared before code
// that would instantiate the primary template for the same type.
template <>
struct ModelDescription<LapEntry> {
    static constexpr std::string_view ClassName = "LapRecord";
    static constexpr bool IsValueType = true;
    static constexpr auto Fields =
        std::make_tuple(Field{"Track", &LapEntry::Track}, Field{"Milliseconds", &LapEntry::Milliseconds});
};

template <>
struct ModelDescription<LapBookModel> {
    static constexpr std::string_view ClassName = "LapBook";
    static constexpr bool IsValueType = false;
    // Three kinds of field in one model: a list of records, a list of plain integers and a string
    // held directly by the model.
    static constexpr auto Fields =
        std::make_tuple(Field{"Laps", &LapBookModel::Laps}, Field{"Podiums", &LapBookModel::Podiums},
                        Field{"Driver", &LapBookModel::Driver});
};

// Another type that claims the class name of one of the game's models.
struct CarsDataLookalike {
    std::string Owner;
};

// This description goes only to ModelCodecOf in the duplicate test, never to DefineModel, so the
// codec of CarsData stays the registered one.
template <>
struct ModelDescription<CarsDataLookalike> {
    static constexpr std::string_view ClassName = "CarsData";
    static constexpr bool IsValueType = false;
    static constexpr auto Fields = std::make_tuple(Field{"Owner", &CarsDataLookalike::Owner});
};

namespace {

using test::ModelContainerTest;

TEST_F(ModelContainerTest, EachEncodingReadsBackInALaterRun) {
    // The id has a letter outside ASCII, and one index is 0, the value a default record would have
    // too, so both must survive each encoding.
    const CarsData saved{{{"car-1", 2}, {"trück", 0}}, {{"car-1", 2}}};
    // The serializer is a template argument, so each choice needs its own lambda. The return type
    // is spelled out because a deduced one would drop the reference and return a copy of the
    // container.
    const std::vector<std::function<CarsDataContainer&()>> makers = {
        [&]() -> CarsDataContainer& { return Make<BinaryModelSerializer>(); },
        [&]() -> CarsDataContainer& { return Make<XmlModelSerializer>(); },
        [&]() -> CarsDataContainer& { return Make<SecureModelSerializer>(); },
    };
    for (std::size_t i = 0; i < makers.size(); ++i) {
        SCOPED_TRACE(i);
        // Each encoding starts without a file. Otherwise the one left by the encoding before would
        // be read, and the check for an empty first model would not hold.
        std::filesystem::remove(dir.Path() / "file.save");
        CarsDataContainer& first = makers[i]();
        EXPECT_EQ(first.Model(), CarsData{});
        first.Model() = saved;
        first.SaveChanges();
        // SaveChanges only asks for a write; it goes out in a later frame, so one frame must run
        // before the second container reads.
        world.Step(0.016);
        CarsDataContainer& second = makers[i]();
        EXPECT_EQ(second.Model(), saved);
    }
}

// The file content a serializer of `encoding` writes for model, made by the game's own codec.
template <class T>
std::string Encoded(const T& model, ModelFileEncoding encoding, const RijndaelKey* key = nullptr) {
    // The codec takes an untyped pointer, so it must be looked up by the same T that the pointer
    // refers to. The result is used without a null check: T has to be registered before this is
    // called.
    return FindModelCodec(TypeOf<T>())->encode(&model, encoding, key);
}

// The file with the lowest bit of the last letter of a member's name flipped.
std::string FlippedMemberName(std::string file, const std::string& name) {
    const std::size_t at = file.find(name);
    EXPECT_NE(at, std::string::npos);
    // The length stays the same, so a length prefix before the name still fits and only the
    // spelling is wrong: OwnedSkins ends in 's' (0x73), which becomes 'r' (0x72), giving
    // OwnedSkinr.
    file[at + name.size() - 1] ^= 1;
    return file;
}

TEST_F(ModelContainerTest, DamagedAndForeignFilesAreReportedKeptAsideAndStartEmpty) {
    const CarsData cars{{{"car-1", 2}, {"moto", 1}}, {{"car-1", 2}}};
    const ConstructionPlacementModel placement{{0, -1, 3}};
    const std::string binary = Encoded(cars, ModelFileEncoding::Binary);
    const std::string xml = Encoded(cars, ModelFileEncoding::Xml);
    const std::function<CarsDataContainer&()> binaryContainer = [&]() -> CarsDataContainer& {
        return Make<BinaryModelSerializer>();
    };
    const std::function<CarsDataContainer&()> xmlContainer = [&]() -> CarsDataContainer& {
        return Make<XmlModelSerializer>();
    };
    const std::function<CarsDataContainer&()> secureContainer = [&]() -> CarsDataContainer& {
        return Make<SecureModelSerializer>();
    };
    struct Case {
        const char* name;
        // Refers to one of the three functions above, which outlive the table, so many rows can
        // share one.
        const std::function<CarsDataContainer&()>& make;
        std::string bytes;
    };
    // The rows of random bytes pass their length 5 because the first byte is NUL: without it the
    // string would end there and be empty. The cut by one byte removes just the end record, with
    // all the data still present, and the oversized file is a single byte over the limit. The
    // files of the other model are well formed, so only their class can give them away.
    const Case cases[] = {
        {"random bytes", binaryContainer, std::string("\x00\x01\x02\x7f\xfe", 5)},
        {"0xff bytes", binaryContainer, std::string(40, '\xff')},
        {"JSON in a binary file", binaryContainer, "{\"OwnedSkins\":[]}"},
        {"truncated binary", binaryContainer, binary.substr(0, binary.size() / 2)},
        {"binary without its end record", binaryContainer, binary.substr(0, binary.size() - 1)},
        {"the other model, binary", binaryContainer, Encoded(placement, ModelFileEncoding::Binary)},
        {"a member name with a flipped bit", binaryContainer, FlippedMemberName(binary, "OwnedSkins")},
        {"a file over the size limit", binaryContainer, std::string(kMaxFileBytes + 1, '\0')},
        {"random bytes as XML", xmlContainer, std::string("\x00\x01\x02\x7f\xfe", 5)},
        {"truncated XML", xmlContainer, xml.substr(0, xml.size() / 2)},
        {"unclosed root", xmlContainer, "<CarsData>"},
        {"a reference to NUL", xmlContainer,
         "<CarsData><OwnedSkins /><ActiveSkins>&#0;</ActiveSkins></CarsData>"},
        {"the other model, XML", xmlContainer, Encoded(placement, ModelFileEncoding::Xml)},
        {"XML with a DTD", xmlContainer,
         "<?xml version=\"1.0\"?><!DOCTYPE CarsData [<!ENTITY skin \"moto\">]>"
         "<CarsData><OwnedSkins><CarSkinData><CarId>&skin;</CarId><SkinIndex>1</SkinIndex></CarSkinData>"
         "</OwnedSkins></CarsData>"},
        {"truncated Base64", secureContainer, Encoded(cars, ModelFileEncoding::Base64).substr(0, 10)},
        {"the other model, Base64", secureContainer, Encoded(placement, ModelFileEncoding::Base64)},
        {"binary where Base64 is expected", secureContainer, binary},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so that a line logged by an earlier one cannot satisfy the
        // checks below.
        test::LogCapture log;
        test::WriteFile(File(), c.bytes);
        CarsDataContainer& container = c.make();
        std::vector<std::string> reported;
        // The handler is added before the first call of Model(), which loads the file; added
        // later, it would miss the error.
        container.GetComponent<ModelSerializer>()->DeserializationError.Add(
            {&reported, &reported,
             [&reported](IModelSerializer&, const std::string& error) { reported.push_back(error); }});
        EXPECT_EQ(container.Model(), CarsData{});
        // An assertion that ends the test, since the lines below index the first entry. Exactly
        // one also means that the load did not report the same damage twice.
        ASSERT_EQ(reported.size(), 1u);
        // No case writes an empty file, so this message would mean that the bytes did not reach
        // the decoder.
        EXPECT_NE(reported[0], "The stream is empty.");
        EXPECT_TRUE(test::Logged(log, "error", {"Cannot not deserialize model because:"}))
            << test::AllLines(log);
        EXPECT_TRUE(test::Logged(log, "error", {reported[0]})) << test::AllLines(log);
        // The empty model took the file's place, and a later run reads it without a new error.
        EXPECT_EQ(c.make().Model(), CarsData{});
        const std::vector<std::filesystem::path> backups = Backups();
        // Still one after the second container has read: the empty model that replaced the damaged
        // file was not set aside in turn.
        ASSERT_EQ(backups.size(), 1u);
        EXPECT_EQ(test::ReadFile(backups[0]), c.bytes);
        // The next case counts the backups again and must find only its own.
        std::filesystem::remove(backups[0]);
    }
}

TEST_F(ModelContainerTest, AModelTypeRegisteredOutsideTheGameIsKeptByEverySerializer) {
    // Registration lasts for the whole process and a second one for the same type throws, so it
    // must happen once even if the test body is run again.
    static const bool once = [] {
        DefineModel<LapBookModel>();
        return true;
    }();
    (void)once;
    using Container = PersistentModelContainer<LapBookModel>;
    const LapBookModel saved{{{"ridge", 61250}, {"quarry", 0}}, {1, 3}, "Ada"};
    const std::vector<std::function<Container&()>> makers = {
        [&]() -> Container& { return Make<BinaryModelSerializer, Container>(); },
        [&]() -> Container& { return Make<XmlModelSerializer, Container>(); },
        [&]() -> Container& { return Make<SecureModelSerializer, Container>(); },
        [&]() -> Container& {
            // The same serializer as the maker before, but with its encryption field set, so the
            // plain and the encrypted form are both covered.
            return Make<SecureModelSerializer, Container>([](SecureModelSerializer& serializer) {
                test::SetDesignerField(serializer, "_encryption", Encryption::RijndaelManaged);
            });
        },
    };
    for (std::size_t i = 0; i < makers.size(); ++i) {
        SCOPED_TRACE(i);
        std::filesystem::remove(File());
        Container& first = makers[i]();
        EXPECT_EQ(first.Model(), LapBookModel{});
        // SetModel replaces the whole model but schedules no write, so the SaveChanges after it is
        // needed.
        first.SetModel(saved);
        first.SaveChanges();
        world.Step(0.016);
        EXPECT_EQ(makers[i]().Model(), saved);
    }
    // The file is the LapBook's own: read by a container of another model, it is refused.
    test::LogCapture log;
    EXPECT_EQ(Make<XmlModelSerializer>().Model(), CarsData{});
    // The loop removes the file before each maker, so none of its reads had anything to refuse:
    // the one backup comes from the read just above.
    EXPECT_EQ(Backups().size(), 1u);
    // Pointers are compared: the class name stored in files and the C++ type must lead to the same
    // registered codec, not to two equal ones.
    EXPECT_EQ(FindModelCodec("LapBook"), FindModelCodec(TypeOf<LapBookModel>()));
}

TEST_F(ModelContainerTest, AModelTypeOrItsClassNameHasOneCodecOnly) {
    // The first codec repeats a type that is registered already; the second has a new type but a
    // taken class name. Each clash has its own message, and ModelCodecOf builds a codec without
    // registering it.
    const std::pair<const char*, ModelCodec> twice[] = {
        {"The model type CarsData is registered twice.", ModelCodecOf<CarsData>()},
        {"Two model types are registered as CarsData.", ModelCodecOf<CarsDataLookalike>()},
    };
    for (const auto& [message, codec] : twice) {
        SCOPED_TRACE(message);
        try {
            RegisterModelCodec(codec);
            // Reached only if nothing was thrown. It records the failure without leaving the loop,
            // so the other clash is still tried.
            ADD_FAILURE() << "expected a refusal";
        } catch (const InvalidOperationError& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
    // A refused registration must leave the table as it was: the name still leads to the first
    // type, not to the lookalike.
    EXPECT_EQ(FindModelCodec("CarsData")->type, TypeOf<CarsData>());
}

TEST_F(ModelContainerTest, WritesAfterDisableAndEnableAreKept) {
    CarsDataContainer& container = Make<XmlModelSerializer>();
    // Loads the still empty model before the container is switched off and on, so the item added
    // later is the only one.
    container.Model();
    container.SetEnabled(false);
    container.SetEnabled(true);
    container.Model().OwnedSkins.push_back({"late", 1});
    container.SaveChanges();
    world.Step(0.016);
    CarsDataContainer& reread = Make<XmlModelSerializer>();
    EXPECT_EQ(reread.Model().OwnedSkins.size(), 1u);
}

// A write replaces the file by a new one (written aside, then renamed over it): a file that is still
// the same one was not written.
ino_t FileIdentity(const std::filesystem::path& path) {
    struct stat status {};
    // A missing file gives 0, so a file that is written anew after being removed counts as changed
    // too.
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// Every game scene load ends with its containers disabled: a model the file holds already is not
// written again, but a change, a file gone or a file changed by someone else is.
TEST_F(ModelContainerTest, ADisabledContainerWritesOnlyWhatTheFileDoesNotHoldAlready) {
    struct Case {
        const char* name;
        std::function<void(CarsDataContainer&)> before;
        bool written;
    };
    const Case cases[] = {
        {"unchanged", [](CarsDataContainer&) {}, false},
        {"changed",
         [](CarsDataContainer& c) {
             c.Model().OwnedSkins.push_back({"moto", 3});
         },
         true},
        {"the file removed", [&](CarsDataContainer&) { std::filesystem::remove(File()); }, true},
        {"the file changed by hand", [&](CarsDataContainer&) { std::ofstream(File(), std::ios::app) << 'x'; },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(File());
        // Puts a known model on disk at once, with no frame in between; the container under test
        // is a second one that gets its model from that file.
        CarsDataContainer& first = Make<BinaryModelSerializer>();
        first.Model().OwnedSkins.push_back({"truck", 1});
        first.ForceSaveChanges();
        CarsDataContainer& container = Make<BinaryModelSerializer>();
        // This call also loads the model, which has to happen before the case removes or alters
        // the file.
        ASSERT_EQ(container.Model().OwnedSkins.size(), 1u);
        c.before(container);
        // Taken after the case has done its part, so that only a write by the container can change
        // it. Appending 'x' keeps the same file, while a removed one gives 0 here.
        const ino_t before = FileIdentity(File());
        container.SetEnabled(false);
        EXPECT_EQ(FileIdentity(File()) != before, c.written);
        // Checked for the unwritten case as well: skipping the write is right only if a new
        // container still reads an equal model.
        EXPECT_EQ(Make<BinaryModelSerializer>().Model(), container.Model()) << "the file holds the model";
    }
}

} // namespace
} // namespace rl
