// A model save is atomic and durable once the container's write returns: a child process saves a
// numbered model in a loop through a container and its serializer and reports each save that
// returned; the test kills it without warning at random moments, then loads the file, which must
// hold the last reported save or the one that was being written, never a torn or empty file.

#include "game/persistence/binary_model_serializer.h"
#include "game/persistence/xml_model_serializer.h"
#include "tests/game/persistence/model_container_fixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <set>

namespace rl {
namespace {

constexpr int kKillsPerEncoding = 250;

// Every record carries the number, so a file mixing two saves cannot pass for either; a hundred
// of them make the write long enough for kills to land inside it.
CarsData Numbered(int32_t sequence) {
    CarsData model;
    for (int i = 0; i < 100; ++i)
        model.OwnedSkins.push_back({"car-" + std::to_string(i), sequence});
    model.ActiveSkins.push_back({"car-0", sequence});
    return model;
}

// Runs in the child: exits without unwinding, so nothing of the test framework runs twice.
[[noreturn]] void SaveAndReport(CarsDataContainer& container, int32_t next, int reportFd) {
    try {
        for (;; ++next) {
            container.SetModel(Numbered(next));
            container.ForceSaveChanges();
            if (write(reportFd, &next, sizeof next) != sizeof next) _exit(4);
        }
    } catch (...) {
        _exit(3);
    }
}

bool ReadSequence(int fd, int32_t& sequence) {
    return read(fd, &sequence, sizeof sequence) == sizeof sequence;
}

class ModelKillTest : public test::ModelContainerTest {
protected:
    // The temporary files of the model file ("file.save.tmp-XXXXXX"): a kill inside a write leaves one.
    std::set<std::string> Temporaries() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            if (entry.path().filename().string().starts_with("file.save.tmp-"))
                names.insert(entry.path().filename().string());
        return names;
    }

    // Loads the file as a later run would, through a serializer of its own.
    template <class Serializer>
    std::optional<CarsData> Load() {
        Serializer* serializer = nullptr;
        Build("reader", [&](GameObject& object) { serializer = &object.AddComponent<Serializer>(); });
        serializer->SetUp(TypeOf<CarsData>());
        std::string error;
        serializer->DeserializationError.Add(
            {&error, &error, [&error](IModelSerializer&, const std::string& reason) { error = reason; }});
        std::any model;
        if (!serializer->TryDeserialize(model)) {
            ADD_FAILURE() << "the file does not load: " << error;
            return std::nullopt;
        }
        return std::any_cast<CarsData>(std::move(model));
    }

    template <class Serializer>
    void KillWhileSaving(uint32_t seed) {
        std::mt19937 random(seed);
        // Killed before the first save, after a few, and at any moment inside a write.
        std::uniform_int_distribution<int> confirmationsBeforeKill(0, 3);
        std::uniform_int_distribution<int> microsecondsBeforeKill(0, 3000);
        CarsDataContainer& writer = Make<Serializer>();
        writer.SetModel(Numbered(0));
        writer.ForceSaveChanges();
        int32_t stored = 0;
        int killedInsideAWrite = 0;
        for (int round = 0; round < kKillsPerEncoding; ++round) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", kill " << round);
            const std::set<std::string> temporariesBefore = Temporaries();
            int fds[2];
            ASSERT_EQ(pipe(fds), 0);
            const pid_t child = fork();
            ASSERT_NE(child, -1);
            if (child == 0) {
                close(fds[0]);
                SaveAndReport(writer, stored + 1, fds[1]);
            }
            close(fds[1]);
            int32_t confirmed = stored;
            int32_t sequence = 0;
            for (int wanted = confirmationsBeforeKill(random); wanted > 0 && ReadSequence(fds[0], sequence);
                 --wanted)
                confirmed = sequence;
            usleep(static_cast<useconds_t>(microsecondsBeforeKill(random)));
            kill(child, SIGKILL);
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            // What the child confirmed before it died counts too.
            while (ReadSequence(fds[0], sequence))
                confirmed = sequence;
            close(fds[0]);
            ASSERT_TRUE(WIFSIGNALED(status)) << "the child failed to save, status " << status;

            // Each write first removes what killed writers left, so they never pile up; a temporary
            // file that was not there before the child started is the one it was writing.
            const std::set<std::string> temporaries = Temporaries();
            ASSERT_LE(temporaries.size(), 1u);
            if (!temporaries.empty() && !temporariesBefore.contains(*temporaries.begin()))
                ++killedInsideAWrite;
            const std::optional<CarsData> loaded = Load<Serializer>();
            ASSERT_TRUE(loaded);
            ASSERT_FALSE(loaded->ActiveSkins.empty()) << "an empty model";
            stored = loaded->ActiveSkins[0].ActiveSkinIndex;
            ASSERT_TRUE(stored == confirmed || stored == confirmed + 1)
                << "holds save " << stored << ", the last confirmed was " << confirmed;
            ASSERT_EQ(*loaded, Numbered(stored)) << "a torn file";
        }
        EXPECT_TRUE(Backups().empty());
        // A kill between the temporary file's creation and its rename leaves it behind.
        EXPECT_GT(killedInsideAWrite, 0) << "no kill landed inside a write, so none could tear one";
    }
};

TEST_F(ModelKillTest, XmlSaveSurvivesAKillAtAnyMoment) {
    KillWhileSaving<XmlModelSerializer>(20240611);
}

TEST_F(ModelKillTest, BinarySaveSurvivesAKillAtAnyMoment) {
    KillWhileSaving<BinaryModelSerializer>(20240612);
}

} // namespace
} // namespace rl
