#pragma once
// The game's test track with one vehicle on it, driven headless by a scripted joystick through
// the player's drive input, one fixed step (1/60 s) at a time. The track's finish line and pits
// get an attempt's FinishBlock, as in the game scene.

#include "engine/assets/content.h"
#include "engine/assets/template.h"
#include "engine/headless_systems.h"
#include "engine/physics/joints.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "game/frame/root_dependency_container.h"
#include "game/frame/startup/composition_root.h"
#include "game/vehicles/car_drive_input.h"
#include "game/vehicles/car_wheels.h"
#include "game/vehicles/i_activator.h"
#include "game/vehicles/i_height_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace rl::test {

// The vehicle types as their first skin's template.
inline const char* const kVehicleTypes[] = {
    "templates/vehicles/monster_truck_red.json",
    "templates/vehicles/big_wheels_green.json",
    "templates/vehicles/bender_yellow.json",
    "templates/vehicles/motorcycle_black.json",
};

class TestTrack {
public:
    static constexpr double kStep = 1.0 / 60.0;

    TestTrack() {
        RegisterHeadlessSystems(world);
        world.RegisterScene("track", [](Scene&) {});
        world.LoadScene("track");
        // What the game scene gives every attempt, for the track's finish line and pits.
        world.CreateHierarchy(*world.ActiveScene(), "Attempt", [](GameObject& attempt) {
            attempt.AddComponent<RootDependencyContainer>();
            attempt.AddComponent<CompositionRoot>();
        });
        track = &Load("templates/tracks/test_track.json").Instantiate(world, *world.ActiveScene());
    }

    // The vehicle from `templatePath` with its wheels at the track's marker of that name, raised
    // by `lift` and turned by `rotation` about its root.
    GameObject& Spawn(const std::string& templatePath, const std::string& marker = "Flat Start",
                      float lift = 0.0f, glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
        const glm::vec3 at = Marker(marker).Position() + glm::vec3(0.0f, lift, 0.0f);
        vehicle = &Load(templatePath).Instantiate(world, *world.ActiveScene(), {at, rotation, nullptr});
        // The race has started: the activator lets the wheels drive.
        vehicle->GetComponent<IActivator>()->Activate();
        wheels = vehicle->GetComponent<CarWheels>();
        height = vehicle->GetComponent<IHeightController>();
        GameObject& player = world.ActiveScene()->CreateGameObject("Player");
        drive = &player.AddComponent<CarDriveInput>(
            [&](CarDriveInput& input) { input.Construct(RefTo<ICarWheels>(*wheels), RefTo(*height)); });
        return *vehicle;
    }

    GameObject& Marker(const std::string& name) const {
        for (std::size_t i = 0; i < track->ChildCount(); ++i)
            if (track->Child(i).Name() == name) return track->Child(i);
        throw std::logic_error("the test track has no " + name);
    }

    // Steps for `seconds` with the stick held at `stick`, or with the finger lifted.
    void Hold(std::optional<glm::vec2> stick, double seconds) {
        const int steps = static_cast<int>(seconds / kStep + 0.5);
        for (int i = 0; i < steps; ++i) {
            if (stick)
                drive->Drag(*stick);
            else
                drive->Release();
            world.Step(kStep);
        }
    }

    // Every body of the vehicle in hierarchy order.
    std::vector<Rigidbody*> Bodies() const {
        std::vector<Component*> found;
        vehicle->GetComponentsInChildren(TypeOf<Rigidbody>(), false, found);
        std::vector<Rigidbody*> bodies;
        for (Component* c : found)
            bodies.push_back(static_cast<Rigidbody*>(c));
        return bodies;
    }
    GameObject& Part(const std::string& name) const {
        GameObject* found = Find(*vehicle, name);
        if (!found) throw std::logic_error("the vehicle has no part " + name);
        return *found;
    }
    // The chassis (the front half of a hinged vehicle): the vehicle's first body.
    Rigidbody& Chassis() const { return *Bodies().front(); }
    glm::vec3 ChassisPosition() const { return Chassis().GetGameObject().Position(); }
    // Degrees the chassis is pitched nose up.
    float NoseUpDegrees() const {
        const glm::vec3 forward = Chassis().GetGameObject().Forward();
        return glm::degrees(std::atan2(forward.y, forward.z));
    }

    // 64-bit FNV-1a of the bits of every body's pose and velocities: equal only when the runs
    // ended in bit-identical states.
    uint64_t StateHash() const {
        uint64_t hash = 14695981039346656037ull;
        const auto mix = [&](float value) {
            uint32_t bits;
            std::memcpy(&bits, &value, sizeof bits);
            for (int i = 0; i < 4; ++i) {
                hash ^= (bits >> (8 * i)) & 0xFFu;
                hash *= 1099511628211ull;
            }
        };
        for (const Rigidbody* body : Bodies()) {
            const GameObject& object = body->GetGameObject();
            for (const glm::vec3 v : {object.Position(), body->Velocity(), body->AngularVelocity()})
                for (int i = 0; i < 3; ++i)
                    mix(v[i]);
            const glm::quat q = object.Rotation();
            for (int i = 0; i < 4; ++i)
                mix(q[i]);
        }
        return hash;
    }

    MemoryKeyValueStore store;
    World world{{&store, nullptr, RIDGELINE_CONTENT_DIR}};
    GameObject* track = nullptr;
    GameObject* vehicle = nullptr;
    CarWheels* wheels = nullptr;
    IHeightController* height = nullptr;
    CarDriveInput* drive = nullptr;

private:
    Template& Load(const std::string& path) {
        std::vector<ContentError> errors;
        Template* loaded = world.GetContent().LoadTemplate(path, errors);
        for (const ContentError& error : errors)
            ADD_FAILURE() << error.ToString();
        if (!loaded) throw std::logic_error(path + " does not load");
        return *loaded;
    }

    static GameObject* Find(GameObject& from, const std::string& name) {
        if (from.Name() == name) return &from;
        for (std::size_t i = 0; i < from.ChildCount(); ++i)
            if (GameObject* found = Find(from.Child(i), name)) return found;
        return nullptr;
    }
};

} // namespace rl::test
