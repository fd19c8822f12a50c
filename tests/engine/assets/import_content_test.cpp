// Imported files in designer data: typed references to them in templates and scenes, decoding on
// the loader's worker, errors that name the file and the place that refers to it, and assets that
// go with the last template or scene holding them.

#include "engine/assets/import/import_reference.h"
#include "engine/assets/import/imported_assets.h"
#include "engine/assets/template.h"
#include "engine/assets/template_loading.h"
#include "engine/assets/validate_content_command.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "tests/engine/assets/import_fixtures.h"
#include "tests/support/gate.h"
#include "tests/support/temp_content.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

namespace rl::test {
namespace {

using ::testing::AllOf;
using ::testing::Field;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Has a field for each kind of imported asset. Two Model fields let a text and a binary model be
// compared, and the vector covers shared and null entries.
class Billboard final : public Component {
public:
    Ref<Model> model;
    Ref<Model> binaryModel;
    Ref<Image> picture;
    std::vector<Ref<Image>> frames;
    Ref<Sound> horn;
    Ref<Music> theme;
    Ref<Font> font;
};

// Runs once per process, and registers the ContentTest types as well, so one call prepares all
// that these tests name.
void DefineImportTestTypes() {
    static const bool once = [] {
        DefineContentTestTypes();
        DefineType<Billboard>("ImportTest.Billboard")
            .Base<Component>()
            .Field("model", &Billboard::model)
            .Field("binaryModel", &Billboard::binaryModel)
            .Field("picture", &Billboard::picture)
            .Field("frames", &Billboard::frames)
            .Field("horn", &Billboard::horn)
            .Field("theme", &Billboard::theme)
            .Field("font", &Billboard::font);
        return true;
    }();
    (void)once;
}

// A template of one Billboard whose fields are `fields` (JSON).
std::string BillboardTemplate(const std::string& fields) {
    // The text of fields goes in as it is, so it must be a whole JSON object, braces included. The
    // Billboard is the first component, which is why the errors expected below sit under
    // "/template/components/0/fields/".
    return R"({"template": {"components": [{"type": "ImportTest.Billboard", "fields": )" + fields + "}]}}";
}

// A world over a content folder (the imported fixtures unless told), with one empty scene loaded.
class ImportContentTest : public ::testing::Test {
protected:
    // The root is taken by value and moved into the world, whose own Content then reads from it.
    explicit ImportContentTest(std::filesystem::path root = ImportedFixtures())
        : world({&store, nullptr, std::move(root)}) {
        // Place needs an active scene to put its copies in. Loading "empty" again later is also
        // how a test leaves another scene.
        world.RegisterScene("empty", [](Scene&) {});
        world.LoadScene("empty");
    }

    Content& GetContent() { return world.GetContent(); }

    // Returns a reference, so a failed load has to throw: the expectation above it records the
    // errors but does not stop the test.
    Template& Load(const char* path) {
        std::vector<ContentError> errors;
        Template* loaded = GetContent().LoadTemplate(path, errors);
        EXPECT_THAT(errors, IsEmpty());
        if (!loaded) throw std::runtime_error("not loaded");
        return *loaded;
    }

    // Each call places a new copy in the active scene. The scene owns the copy, so the returned
    // reference must not be used once that scene is gone. The template's root must carry a
    // Billboard.
    Billboard& Place(const char* path) {
        return *Load(path).Instantiate(world, *world.ActiveScene()).GetComponent<Billboard>();
    }

    // Steps the world by 0.01 at a time until done() holds, because an asynchronous load needs the
    // main thread to finish its part. The condition is tested before the clock, so one that
    // already holds takes no step; running out of time gives false instead of hanging.
    bool StepUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + kGenerousWait;
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            world.Step(0.01);
        }
        return true;
    }

    // Members are initialised in this order: the types must be registered before the world makes
    // its Content, and the store must exist before the world is given its address. Destruction
    // runs the other way, so the store outlives the world.
    bool typesDefined = (DefineImportTestTypes(), true);
    MemoryKeyValueStore store;
    World world;
};

TEST_F(ImportContentTest, ATemplateRefersToEveryKindOfImportedFile) {
    const Billboard& billboard = Place("templates/billboard.json");
    ASSERT_TRUE(billboard.model && billboard.binaryModel && billboard.picture && billboard.horn &&
                billboard.theme && billboard.font);
    EXPECT_EQ(billboard.model->Name(), "models/ramp.gltf");
    EXPECT_EQ(billboard.model->Data().meshes.at(0).vertices.size(), 18u);
    // The two model files hold the same shape, so both formats must yield the same indices.
    EXPECT_EQ(billboard.binaryModel->Data().meshes.at(0).indices,
              billboard.model->Data().meshes.at(0).indices);
    EXPECT_EQ(billboard.picture->Data().PixelAt(0, 0), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    ASSERT_EQ(billboard.frames.size(), 2u);
    EXPECT_EQ(billboard.frames[0].Get(), billboard.picture.Get()) << "one file, one asset";
    // A null entry keeps its place in the vector, so the size above is 2 and not 1.
    EXPECT_FALSE(billboard.frames[1]);
    EXPECT_EQ(billboard.horn->Data().FrameCount(), 2000u);
    const std::unique_ptr<MusicStream> theme = billboard.theme->OpenStream();
    EXPECT_EQ(theme->SampleRate(), 8000);
    EXPECT_EQ(theme->Channels(), 2);

    // Glyphs are rasterised when first asked for, then kept.
    const Font& font = *billboard.font;
    // Must come before the first call of Glyph, which would raise the count.
    EXPECT_EQ(font.RasterisedGlyphCount(), 0u);
    const GlyphBitmap& a = font.Glyph(U'A', 100);
    // Equal addresses show that the second request got the kept bitmap and not a new one.
    EXPECT_EQ(&font.Glyph(U'A', 100), &a);
    EXPECT_EQ(a.width, 60);
    EXPECT_EQ(font.RasterisedGlyphCount(), 1u);
    // Bitmaps are kept per size as well as per character: half the size gives half the width, 60
    // to 30, and a second entry.
    EXPECT_EQ(font.Glyph(U'A', 50).width, 30);
    EXPECT_EQ(font.RasterisedGlyphCount(), 2u);
    // The ascent scales with the size too: 40 at size 50 is 0.8 of it.
    EXPECT_FLOAT_EQ(font.Metrics(50).ascent, 40.0f);

    // Six files: two models, the picture, the horn, the theme and the font. The first frame shares
    // the picture's asset and the second is null, so neither adds to the count.
    EXPECT_EQ(GetContent().ImportedCount(), 6u);
    EXPECT_EQ(Place("templates/billboard.json").picture.Get(), billboard.picture.Get())
        << "a second copy shares";
}

// A copy of the fixtures, made before the world that reads it (a base goes before the fixture).
struct CopiedFixtures {
    CopiedFixtures() { folder.CopyFrom(ImportedFixtures()); }
    TempContent folder;
};

// Bases are constructed in the order listed, so the folder is filled before the world opens it,
// and it is removed only after the world is destroyed. As a member of this class, the folder would
// be made too late to pass to ImportContentTest.
class ImportReferenceTest : private CopiedFixtures, public ImportContentTest {
protected:
    ImportReferenceTest()
        : ImportContentTest(folder.Root()) {}
    using CopiedFixtures::folder;
};

TEST_F(ImportReferenceTest, TheReferencesTypePicksTheImporterAndMustFitTheFile) {
    // One file is referred to through a Sound field and a Music field, so only the type of the
    // field can decide how it is imported.
    folder.Write("templates/both.json",
                 BillboardTemplate(
                     R"({"horn": {"asset": "sounds/tone.wav"}, "theme": {"asset": "sounds/tone.wav"}})"));
    const Billboard& both = Place("templates/both.json");
    EXPECT_EQ(both.horn->Data().samples.size(), 2000u) << "decoded whole";
    EXPECT_EQ(both.theme->OpenStream()->SampleRate(), 8000) << "streamed";
    // Both assets take their name from the content path, so the name alone does not tell them
    // apart.
    EXPECT_EQ(both.horn->Name(), both.theme->Name());

    // Three files of the wrong kind, one that does not exist, and one whose path climbs out of the
    // content folder. Each message is compared in full.
    struct Case {
        const char* field;
        const char* path;
        std::string message;
    } cases[] = {
        {"horn", "textures/checker.png",
         "expected a reference to a Sound, found \"textures/checker.png\", an image file (Image)"},
        {"picture", "sounds/tone.ogg",
         "expected a reference to a Image, found \"sounds/tone.ogg\", a sound file (Sound or Music)"},
        {"model", "fonts/tiny.ttf",
         "expected a reference to a Model, found \"fonts/tiny.ttf\", a font file (Font)"},
        {"picture", "textures/nowhere.png", "no such content file \"textures/nowhere.png\""},
        {"picture", "../textures/checker.png",
         "expected a path inside the content folder, found \"..\" in \"../textures/checker.png\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Every case overwrites the same template. A refused load leaves no template behind, so
        // the next LoadTemplate reads the new text.
        folder.Write("templates/wrong.json", BillboardTemplate(std::string(R"({")") + c.field +
                                                               R"(": {"asset": ")" + c.path + R"("}})"));
        std::vector<ContentError> errors;
        EXPECT_EQ(GetContent().LoadTemplate("templates/wrong.json", errors), nullptr);
        EXPECT_THAT(errors, UnorderedElementsAre(ContentError{
                                "templates/wrong.json",
                                std::string("/template/components/0/fields/") + c.field, c.message}));
    }
}

TEST_F(ImportReferenceTest, ABrokenFileBuildsNothingAndIsNamedWithWhereItIsReferredTo) {
    // The broken image is the second frame, after a good model and a good image, so the error has
    // to point at index 1 and the good files show whether anything is built early.
    WriteBytes(folder.Root() / "textures/broken.png", BadPixelsPng());
    folder.Write("templates/sign.json",
                 BillboardTemplate(
                     R"({"model": {"asset": "models/ramp.gltf"},)"
                     R"( "frames": [{"asset": "textures/checker.png"}, {"asset": "textures/broken.png"}]})"));
    // One broken file gives two errors: one for the file itself, with no JSON path, and one for
    // the place that refers to it.
    const auto fileError =
        AllOf(Field(&ContentError::file, "textures/broken.png"), Field(&ContentError::jsonPath, ""),
              Field(&ContentError::message, HasSubstr("undecodable PNG image")));
    const auto referenceError = AllOf(
        Field(&ContentError::file, "templates/sign.json"),
        Field(&ContentError::jsonPath, "/template/components/0/fields/frames/1"),
        Field(&ContentError::message, HasSubstr("expected an image file that imports, found "
                                                "\"textures/broken.png\", which does not: undecodable PNG")));
    std::vector<ContentError> errors;
    EXPECT_EQ(GetContent().LoadTemplate("templates/sign.json", errors), nullptr);
    EXPECT_THAT(errors, UnorderedElementsAre(fileError, referenceError));
    EXPECT_EQ(GetContent().ImportedCount(), 0u) << "the good files it refers to are not made either";
    // Asking for the base type finds an asset of any kind, so null means that none was left in the
    // world.
    EXPECT_EQ(world.FindAsset(TypeOf<Asset>()), nullptr);

    // The same from the worker.
    LoadHandle<const Template*> load = LoadTemplateAsync(world, "templates/sign.json");
    load.Wait();
    ASSERT_FALSE(load.Succeeded());
    // The handle reports both errors in a single string, each with its file first. The JSON path
    // is left out where it is empty, as for the image.
    EXPECT_THAT(load.Error(), HasSubstr("textures/broken.png: undecodable PNG image"));
    EXPECT_THAT(load.Error(),
                HasSubstr("templates/sign.json: /template/components/0/fields/frames/1: expected an "
                          "image file that imports"));
    EXPECT_EQ(GetContent().ImportedCount(), 0u);
}

TEST_F(ImportReferenceTest, AnAsyncLoadDecodesOnTheWorkerAndTheMainThreadReadsNoImportedFile) {
    folder.Write("templates/decoded.json",
                 BillboardTemplate(R"({"picture": {"asset": "textures/decoded.png"},)"
                                   R"( "horn": {"asset": "sounds/decoded.wav"}})"));
    // The copies have names that only this test's template uses, and they can be deleted without
    // touching the shared fixtures.
    WriteBytes(folder.Root() / "textures/decoded.png", ReadFixture("textures/checker.png"));
    WriteBytes(folder.Root() / "sounds/decoded.wav", ReadFixture("sounds/tone.wav"));
    LoadHandle<const Template*> load = LoadTemplateAsync(world, "templates/decoded.json");
    // The worker runs its jobs one after another: once the next one runs, the template's part is
    // over. Without the files, the main thread could not decode them.
    Gate reached;
    // This job does nothing but open the gate, and its result is not used. The gate is captured by
    // reference, so it has to outlive the job, which the wait below ensures.
    LoadHandle<int> next = world.Loader().Load("next", [&] {
        reached.Open();
        return 0;
    });
    ASSERT_TRUE(reached.WaitOpen());
    // The world has not been stepped since the load began, so the main thread's part is still to
    // come when the files disappear. If it read them again, the load would fail.
    std::filesystem::remove(folder.Root() / "textures/decoded.png");
    std::filesystem::remove(folder.Root() / "sounds/decoded.wav");

    ASSERT_TRUE(StepUntil([&] { return load.IsDone(); }));
    ASSERT_TRUE(load.Succeeded()) << load.Error();
    const Billboard& billboard =
        *load.Result()->Instantiate(world, *world.ActiveScene()).GetComponent<Billboard>();
    // The width and frame count are those of the original fixtures, so the assets hold the decoded
    // data even though their files are gone.
    EXPECT_EQ(billboard.picture->Data().width, 4);
    EXPECT_EQ(billboard.horn->Data().FrameCount(), 2000u);
    EXPECT_EQ(GetContent().ImportedCount(), 2u);
}

// [SECTION] Unloading

TEST_F(ImportContentTest, UnloadingATemplateUnloadsWhatNoOtherTemplateHolds) {
    // The kiosk nests a copy of the billboard, references included, so it holds all of its
    // imports: whether the billboard came with the kiosk's load or was loaded before it.
    for (bool billboardFirst : {false, true}) {
        SCOPED_TRACE(billboardFirst ? "the billboard loaded first" : "the billboard loaded with the kiosk");
        // In the other round, loading the kiosk brings in the billboard template it nests.
        if (billboardFirst) Load("templates/billboard.json");
        const Billboard& kiosk = Place("templates/kiosk.json");
        const Billboard& billboard = Place("templates/billboard.json");
        // A Ref does not keep its asset alive. It reads as null once the asset is destroyed, so
        // this copy shows when the model goes.
        const Ref<Model> model = billboard.model;
        EXPECT_EQ(GetContent().ImportedCount(), 6u);

        ASSERT_TRUE(GetContent().UnloadTemplate("templates/billboard.json"));
        EXPECT_FALSE(GetContent().UnloadTemplate("templates/billboard.json")) << "not loaded any more";
        EXPECT_TRUE(model);
        EXPECT_EQ(billboard.picture.Get(), kiosk.picture.Get());
        // All six stay, because the kiosk's nested copy refers to the same files.
        EXPECT_EQ(GetContent().ImportedCount(), 6u);

        ASSERT_TRUE(GetContent().UnloadTemplate("templates/kiosk.json"));
        EXPECT_FALSE(model);
        EXPECT_FALSE(billboard.picture) << "copies placed before stay, their references read as null";
        EXPECT_FALSE(kiosk.font);
        EXPECT_EQ(GetContent().ImportedCount(), 0u);
        // Nothing is left loaded, so the second round starts from the same state as the first.
        EXPECT_EQ(world.FindAsset(TypeOf<Asset>()), nullptr);
    }
    // Loading it again imports again.
    EXPECT_EQ(Place("templates/billboard.json").model->Data().meshes.size(), 1u);
    EXPECT_EQ(GetContent().ImportedCount(), 6u);
}

TEST_F(ImportContentTest, ASceneHoldsWhatItsFileImportsWhileItIsLoaded) {
    // One file is registered under two names: the first builds the scene when it is loaded, the
    // second prepares it on the worker. Both must hold and release the same imports.
    world.RegisterScene("showroom", GetContent().SceneBuilderFor("scenes/showroom.json"));
    world.RegisterPreparedScene("showroom, in the background",
                                PrepareSceneFile(GetContent(), "scenes/showroom.json"));
    for (bool background : {false, true}) {
        SCOPED_TRACE(background ? "prepared on the worker" : "built at once");
        if (background) {
            SceneLoadOperation load = world.LoadSceneAsync("showroom, in the background");
            // Lets the scene become active as soon as it is ready, which then happens during the
            // steps below.
            load.AllowSceneActivation(true);
            ASSERT_TRUE(StepUntil([&] { return load.IsDone(); }));
            ASSERT_EQ(load.Error(), "");
        } else {
            world.LoadScene("showroom");
        }
        const Billboard& sign = *world.ActiveScene()->Root(0).GetComponent<Billboard>();
        // The references are copied because sign is destroyed with its scene; reading them through
        // it after the next LoadScene would touch a dead object.
        const Ref<Music> theme = sign.theme; // only the scene file refers to it
        const Ref<Image> picture = sign.picture;
        ASSERT_TRUE(theme);
        EXPECT_EQ(GetContent().ImportedCount(), 7u) << "the kiosk's six and the scene's music";

        // Replaces the showroom, which drops the count from 7 to 6: the theme was held by the
        // scene alone. The kiosk template stays loaded into the second round, so the counts are
        // the same there.
        world.LoadScene("empty");
        EXPECT_FALSE(theme) << "gone with the scene";
        EXPECT_TRUE(picture) << "the kiosk template, which stays loaded, holds it";
        EXPECT_EQ(GetContent().ImportedCount(), 6u);
    }
    ASSERT_TRUE(GetContent().UnloadTemplate("templates/kiosk.json"));
    // Nothing here loads the billboard by name. It came with the kiosk that nests it, and stays
    // loaded until it is unloaded itself.
    ASSERT_TRUE(GetContent().UnloadTemplate("templates/billboard.json"));
    EXPECT_EQ(GetContent().ImportedCount(), 0u);
}

// [SECTION] --validate

TEST(ImportValidateTest, EveryImportedFileIsCheckedAndABrokenOneIsNamedWithItsReferrerAndField) {
    // This test has no fixture to register the types, so it must do so before the command reads
    // any content.
    DefineImportTestTypes();
    // Runs the command on a folder and returns its exit status with what it wrote to each stream:
    // the summary goes to out, the errors to err.
    auto validate = [](const std::filesystem::path& root) {
        std::ostringstream out, err;
        const int status = ValidateContentCommand(root, out, err);
        return std::tuple{status, out.str(), err.str()};
    };
    const auto [cleanStatus, cleanOut, cleanErr] = validate(ImportedFixtures());
    EXPECT_EQ(cleanStatus, 0) << cleanErr;
    EXPECT_EQ(cleanOut, "9 files, 0 errors\n");

    // The copy adds three files to the nine: a broken image, a template that refers to it, and a
    // shortened sound.
    TempContent folder;
    folder.CopyFrom(ImportedFixtures());
    WriteBytes(folder.Root() / "textures/broken.png", BadPixelsPng());
    folder.Write("templates/sign.json",
                 BillboardTemplate(R"({"picture": {"asset": "textures/broken.png"}})"));
    // Referred to by nothing, checked all the same.
    WriteBytes(folder.Root() / "sounds/orphan.wav", Cut(ReadFixture("sounds/tone.wav"), 100));
    const auto [status, out, err] = validate(folder.Root());
    EXPECT_EQ(status, 1);
    // 9 + 3 files. The errors are the broken image, the reference to it in sign.json, and the
    // orphan sound.
    EXPECT_EQ(out, "12 files, 3 errors\n");
    EXPECT_THAT(err, HasSubstr("textures/broken.png: undecodable PNG image: bad compression"));
    EXPECT_THAT(err,
                HasSubstr("templates/sign.json: /template/components/0/fields/picture: expected an image "
                          "file that imports, found \"textures/broken.png\", which does not: undecodable PNG "
                          "image: bad compression"));
    // The header still announces all the samples: 2000 of 2 bytes each make the 4000 bytes that
    // the shortened file no longer has.
    EXPECT_THAT(err, HasSubstr("sounds/orphan.wav: expected a data chunk of 4000 bytes"));
}

} // namespace
} // namespace rl::test
