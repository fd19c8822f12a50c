// When a persistent model container writes its model: at the first due frame after SaveChanges
// (by frames, or by seconds of game time), and at once when the application pauses, the container
// is disabled or the application quits, whatever changed the model.

#include "game/persistence/model_container_types.h"
#include "game/store/cars_data_container.h"
#include "tests/game/frame/entities/designer_field.h"
#include "tests/support/world_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace rl::test {
namespace {

// What the serializer was asked to do, kept outside it: a container writes as it goes.
struct WriteLog {
    int writes = 0;
    int flushes = 0;
    CarsData last;
};

// Records every write instead of making a file; reads find nothing, as on a first run.
class RecordingSerializer final : public ModelSerializer {
public:
    WriteLog* log = nullptr;

protected:
    void SetUpProcedure(TypeId) override {}
    void SerializeIfSetUp(const void* model) override {
        ++log->writes;
        log->last = *static_cast<const CarsData*>(model);
    }
    bool TryDeserializeIfSetUp(std::any&) override { return false; }
    void FlushIfSetUp() override { ++log->flushes; }
};

const CarsData kChanged{{{"moto", 3}}, {{"moto", 3}}};

// A base of its own, made before the world and gone after it: the containers' last writes, when the
// world tears down, still find it.
struct Recorded {
    WriteLog log;
};

class ModelContainerWritesTest : protected Recorded, public WorldTest {
protected:
    ModelContainerWritesTest() {
        static const bool once = [] {
            DefineType<RecordingSerializer>("ModelContainerWritesTest.RecordingSerializer")
                .Base<ModelSerializer>();
            return true;
        }();
        (void)once;
        // Frames of 0.1 s stand for many short ones; a long fixed step keeps the catch-up limit,
        // which would drop most of such a frame's game time, out of these cases.
        world.Time().fixedDeltaTime = 1.0;
    }

    // A container writing every `interval` frames or seconds, its model loaded (the empty model of
    // a first run is written then, and not counted).
    CarsDataContainer& Make(WriteIntervalType type, float interval) {
        CarsDataContainer* container = nullptr;
        Build("cars", [&](GameObject& object) {
            object.AddComponent<RecordingSerializer>().log = &log;
            container = &object.AddComponent<CarsDataContainer>();
            SetDesignerField(*container, "_writeIntervalType", type);
            SetDesignerField(*container, "_intervalSize", interval);
        });
        container->Model();
        log = {};
        return *container;
    }
};

TEST_F(ModelContainerWritesTest, SaveChangesWritesOnceAtTheFirstDueFrameInFramesOrGameSeconds) {
    using W = WriteIntervalType;
    struct Case {
        const char* name;
        WriteIntervalType type;
        float interval;
        double timeScale;
        int writesAtFrame; // of frames of 0.1 s after one SaveChanges; 0: none in kFrames
    };
    constexpr int kFrames = 12;
    const Case cases[] = {
        {"every frame", W::Frames, 1, 1.0, 1},
        {"every third frame", W::Frames, 3, 1.0, 3},
        {"frames go on while game time stands still", W::Frames, 3, 0.0, 3},
        {"a quarter second", W::Seconds, 0.25f, 1.0, 3},
        {"seconds of game time, at half speed", W::Seconds, 0.22f, 0.5, 5},
        {"no game time passes", W::Seconds, 0.25f, 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CarsDataContainer& container = Make(c.type, c.interval);
        world.TimeScales().Request("test", c.timeScale);
        container.Model() = kChanged;
        container.SaveChanges();
        for (int frame = 1; frame <= kFrames; ++frame) {
            world.Step(0.1);
            EXPECT_EQ(log.writes, c.writesAtFrame != 0 && frame >= c.writesAtFrame ? 1 : 0)
                << "frame " << frame;
        }
        EXPECT_EQ(log.last, c.writesAtFrame != 0 ? kChanged : CarsData{});
        world.Destroy(container.GetGameObject());
        world.Step(0.1); // the destroyed one writes as it is disabled
    }
}

TEST_F(ModelContainerWritesTest, SaveChangesCalledThreeTimesInAFrameWritesOnceAndLaterFramesWriteAgain) {
    CarsDataContainer& container = Make(WriteIntervalType::Frames, 1);
    for (int call = 0; call < 3; ++call) {
        container.Model().OwnedSkins.push_back({"car", call});
        container.SaveChanges();
    }
    world.Step(0.1);
    EXPECT_EQ(log.writes, 1);
    EXPECT_EQ(log.last.OwnedSkins.size(), 3u);
    world.Step(0.1);
    EXPECT_EQ(log.writes, 1) << "nothing new was asked for";
    container.SaveChanges();
    world.Step(0.1);
    EXPECT_EQ(log.writes, 2);
}

TEST_F(ModelContainerWritesTest, AForcedWriteGoesOutWhileGameTimeStandsStill) {
    CarsDataContainer& container = Make(WriteIntervalType::Seconds, 0.25f);
    world.TimeScales().Request("test", 0.0);
    for (int frame = 0; frame < 10; ++frame) {
        container.Model().OwnedSkins.push_back({"car", frame});
        container.SaveChanges();
        world.Step(0.1);
    }
    EXPECT_EQ(log.writes, 0);
    container.ForceSaveChanges();
    EXPECT_EQ(log.writes, 1);
    EXPECT_EQ(log.last.OwnedSkins.size(), 10u);
    world.Step(0.1);
    EXPECT_EQ(log.writes, 1) << "the forced write took the scheduled one's place";
}

// A model given through SetModel is written by none of the scheduled writes, so only these keep it.
TEST_F(ModelContainerWritesTest, PauseDisableAndQuitWriteAChangeMadeOnlyThroughTheSetter) {
    struct Case {
        const char* name;
        std::function<void(World&, CarsDataContainer&)> trigger;
    };
    const Case cases[] = {
        {"the application pauses", [](World& w, CarsDataContainer&) { w.SetPaused(true); }},
        {"the container is disabled", [](World&, CarsDataContainer& c) { c.SetEnabled(false); }},
        {"its object is deactivated",
         [](World&, CarsDataContainer& c) { c.GetGameObject().SetActive(false); }},
        {"the application quits", [](World& w, CarsDataContainer&) { w.Quit(); }}, // last: the world is done
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CarsDataContainer& container = Make(WriteIntervalType::Frames, 1);
        container.SetModel(kChanged);
        world.Step(0.1);
        world.Step(0.1);
        ASSERT_EQ(log.writes, 0) << "a setter alone schedules nothing";
        c.trigger(world, container);
        EXPECT_GE(log.writes, 1);
        EXPECT_EQ(log.last, kChanged);
        // A backgrounded application may be ended with no further call: what was written is flushed.
        EXPECT_GE(log.flushes, 1);
        if (world.HasQuit()) continue;
        world.Destroy(container.GetGameObject());
        world.Step(0.1);
    }
}

TEST_F(ModelContainerWritesTest, ComingBackFromThePauseWritesNothing) {
    CarsDataContainer& container = Make(WriteIntervalType::Frames, 1);
    container.SetModel(kChanged);
    world.SetPaused(true);
    world.SetPaused(false);
    EXPECT_EQ(log.writes, 1);
}

} // namespace
} // namespace rl::test
