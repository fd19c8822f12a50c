// Every level of the game's sequence, loaded as the game loads it (the start-up scene, then the
// game scene's level loader copying the template under each slot it uses): each copy has a finish
// that a vehicle can reach along its road, checkpoints, and room to switch where a stretch expects
// a vehicle type; the sequence as a whole is long enough, has levels on parallel slots and expects
// every vehicle type somewhere.

#include "engine/headless_systems.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "game/frame/di.h"
#include "game/frame/startup/game_scenes.h"
#include "game/levels/level_loader.h"
#include "game/levels/level_sequence.h"
#include "game/levels/level_track.h"
#include "game/levels/lose_zone_base.h"
#include "game/persistence/file_model_serializer.h"
#include "game/vehicles/car_switch.h"
#include "game/vehicles/expected_car_zone.h"
#include "tests/support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace rl::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;
// Along the road, the walk's samples are this far apart.
constexpr float kSample = 0.25f;
// The highest rise between two samples a vehicle type climbs: the step, raised.
constexpr float kMostRise = 0.7f;
// The widest hole in the road a vehicle type crosses: the gap, for the straight bender.
constexpr float kWidestGap = 1.5f;
// Ground further down than this from the last surface is the floor of a pit, no road.
constexpr float kDeepestDrop = 2.0f;
// The box the slots' position search keeps free of the ground for a new body, and the room of free
// road a stretch that expects a type gives at its start for the switch.
const glm::vec3 kSwitchBox{0.8f, 0.3f, 1.5f};
constexpr float kRoomToSwitch = 2.5f;

// One level of the sequence, loaded through the game's own start-up with its index stored.
class LoadedLevel {
public:
    explicit LoadedLevel(int index) {
        FileModelSerializer::SetDataFolder(saves.Path());
        store.SetInt("NextLevelIndex", index);
        world = std::make_unique<World>(WorldServices{&store, nullptr, RIDGELINE_CONTENT_DIR});
        RegisterHeadlessSystems(*world);
        const auto errors = StartGame(*world);
        if (!errors.empty()) throw std::logic_error(errors.front().ToString());
        for (int frame = 0; frame < 3000 && !Loaded(); ++frame)
            world->Step(kFrame);
        if (!Loaded()) throw std::logic_error("level index " + std::to_string(index) + " never loaded");
        Di::TryResolveGlobally(sequence);
        file = (*sequence)[index].path;
    }

    LevelLoader& Loader() const {
        std::vector<Component*> found;
        world->FindObjectsOfType(TypeOf<LevelLoader>(), found);
        return *static_cast<LevelLoader*>(found.at(0));
    }

    TempDir saves;
    MemoryKeyValueStore store;
    std::unique_ptr<World> world;
    Ref<LevelSequence> sequence;
    std::string file;

private:
    bool Loaded() const {
        if (!world->ActiveScene() || world->ActiveScene()->Name() != kGameScene) return false;
        std::vector<Component*> found;
        world->FindObjectsOfType(TypeOf<LevelLoader>(), found);
        return found.size() == 1 && static_cast<LevelLoader*>(found[0])->GetLevelTrack(0) != nullptr;
    }
};

template <class T>
std::vector<T*> Below(const GameObject& root) {
    std::vector<Component*> found;
    root.GetComponentsInChildren(TypeOf<T>(), false, found);
    std::vector<T*> typed;
    for (Component* c : found)
        typed.push_back(static_cast<T*>(c));
    return typed;
}

// Whether `point` lies in the box collider's volume.
bool Inside(const BoxCollider& box, glm::vec3 point) {
    const GameObject& object = box.GetGameObject();
    const glm::vec3 local = glm::inverse(object.Rotation()) * (point - object.Position()) - box.Center();
    return glm::all(glm::lessThanEqual(glm::abs(local), box.Size() * 0.5f));
}

// The road of one track copy walked from its start to its finish, one sample at a time: where its
// surface is, and whether a new body would find the switch's box free of the ground there.
struct RoadSample {
    glm::vec3 point; // on the surface, or at the height of the last one over a hole
    bool ground = false;
    bool free = false;
};

// Walks the copy's road and reports what would stop a vehicle on the way to its finish: a rise no
// type climbs, or a hole wider than the gap or without a lose zone under it (a vehicle falling
// there would never lose).
std::vector<RoadSample> WalkToFinish(World& world, const ILevelTrack& track,
                                     std::vector<std::string>& faults) {
    const LayerMask ground = LayerMask::FromNames({"Ground"});
    const glm::vec3 start = track.PlayerOrigin().Position();
    const float finish = track.Finish()->Transform().Position().z;
    std::vector<RoadSample> samples;
    float surface = start.y;
    float holeFrom = 0.0f;
    bool inHole = false;
    for (float z = start.z; z <= finish; z += kSample) {
        RoadSample sample{{start.x, surface, z}};
        // From just above the last surface: a ceiling over the road is no part of its surface.
        const auto hit =
            Physics::Raycast(world, {start.x, surface + 1.0f, z}, {0, -1, 0}, 1.0f + kDeepestDrop, ground);
        if (hit) {
            if (hit->point.y - surface > kMostRise)
                faults.push_back("a rise of " + std::to_string(hit->point.y - surface) + " m at z " +
                                 std::to_string(z));
            surface = hit->point.y;
            sample = {hit->point, true,
                      Physics::OverlapBox(world, hit->point + glm::vec3(0, kSwitchBox.y + 0.05f, 0),
                                          kSwitchBox, glm::quat(1, 0, 0, 0), ground)
                          .empty()};
            if (inHole && z - holeFrom > kWidestGap)
                faults.push_back("a hole " + std::to_string(z - holeFrom) + " m wide at z " +
                                 std::to_string(holeFrom));
            inHole = false;
        } else {
            if (!inHole) {
                holeFrom = z;
                // Below the road's top: the pit's trigger, not the volumes over the road.
                const auto pit = Physics::Raycast(world, {start.x, surface - 0.5f, z}, {0, -1, 0}, 12.0f,
                                                  LayerMask::All(), true);
                if (!pit || !pit->collider->GetGameObject().GetComponent<LoseZoneBase>())
                    faults.push_back("a hole without a lose zone under it at z " + std::to_string(z));
            }
            inHole = true;
        }
        samples.push_back(sample);
    }
    if (inHole) faults.push_back("no road under the finish line");
    return samples;
}

class SequenceLevelsTest : public ::testing::Test {};

TEST_F(SequenceLevelsTest, EveryLevelIsFinishableOnEverySlotItUsesAndTheSequenceAsksForEveryType) {
    int count = 0;
    int multiSlot = 0;
    std::set<std::string> expected;
    std::set<std::string> types;
    for (int index = 0; count == 0 || index < count; ++index) {
        LoadedLevel level(index);
        count = level.sequence->Count();
        SCOPED_TRACE(level.file);
        LevelLoader& loader = level.Loader();
        const int slots = loader.ActiveTrackCount();
        ASSERT_GE(slots, 1);
        ASSERT_LE(slots, static_cast<int>(loader.Tracks().size()))
            << level.file << ": more slots than the scene has";
        multiSlot += slots > 1;
        for (const Ref<CarConfig>& car : loader.Tracks()[0].Car->GetComponent<CarSwitch>()->Configs())
            types.insert(car->CarId());

        for (int slot = 0; slot < slots; ++slot) {
            SCOPED_TRACE("slot " + std::to_string(slot));
            ILevelTrack* track = loader.GetLevelTrack(slot);
            ASSERT_NE(track, nullptr) << level.file << ": slot " << slot << " has no copy";
            ASSERT_NE(track->Finish(), nullptr) << level.file << ": no finish line";
            EXPECT_FALSE(track->CheckpointTriggers().empty()) << level.file << ": no checkpoint";
            const float finishZ = track->Finish()->Transform().Position().z;
            for (const Ref<CheckpointTrigger>& checkpoint : track->CheckpointTriggers())
                EXPECT_LT(checkpoint->Position().z, finishZ)
                    << level.file << ": a checkpoint past the finish";

            std::vector<std::string> faults;
            const std::vector<RoadSample> road = WalkToFinish(*level.world, *track, faults);
            EXPECT_THAT(faults, ::testing::IsEmpty()) << level.file << ": the road to the finish";

            const auto& root = dynamic_cast<const LevelTrack&>(*track).GetGameObject();
            const std::vector<ExpectedCarZone*> zones = Below<ExpectedCarZone>(root);
            const auto volume = [](const ExpectedCarZone* zone) -> const BoxCollider& {
                return *zone->GetGameObject().GetComponent<BoxCollider>();
            };
            for (const ExpectedCarZone* zone : zones) {
                expected.insert(zone->ExpectedCar()->CarId());
                const auto first = std::find_if(road.begin(), road.end(), [&](const RoadSample& s) {
                    return Inside(volume(zone), s.point + glm::vec3(0, 0.1f, 0));
                });
                ASSERT_NE(first, road.end())
                    << level.file << ": " << zone->GetGameObject().Name() << " is off the road to the finish";
                // A zone that goes on from one expecting the same type (the mud up the slope after
                // the flat) needs no room of its own: the vehicle comes in as that type.
                const bool continues =
                    std::any_of(zones.begin(), zones.end(), [&](const ExpectedCarZone* other) {
                        return other != zone && other->ExpectedCar() == zone->ExpectedCar() &&
                               Inside(volume(other), first->point + glm::vec3(0, 0.1f, 0));
                    });
                if (continues) continue;
                const bool room = std::all_of(first, road.end(), [&](const RoadSample& s) {
                    return s.point.z - first->point.z > kRoomToSwitch || (s.ground && s.free);
                });
                EXPECT_TRUE(room) << level.file << ": no room to switch where "
                                  << zone->GetGameObject().Name() << " begins, at z " << first->point.z;
            }
        }
    }
    EXPECT_GE(count, 12);
    EXPECT_GE(multiSlot, 2);
    EXPECT_EQ(expected, types) << "a vehicle type that no level expects";
}

} // namespace
} // namespace rl::test
