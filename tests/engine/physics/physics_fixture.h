#pragma once
// A headless world with the physics, stepped a fixed step per frame, and the scenery and bodies the
// physics tests build from components: a floor, boxes, balls, and a component that writes down the
// trigger and contact events it hears (and may act inside them).

#include "engine/physics/bullet_physics.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/storage/memory_key_value_store.h"
#include "tests/support/temp_content.h"
#include "tests/support/world_fixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rl::test {

// What one receiver heard.
struct HeardEvent {
    std::string callback; // "OnTriggerEnter", ...
    std::string other;    // the other collider's object
    std::string self;     // for contacts, the receiver's collider's object
    glm::vec3 normal{0.0f};
    glm::vec3 relativeVelocity{0.0f};
    std::size_t contacts = 0;
    uint64_t frame = 0;
};

class EventLog final : public Component, public PhysicsCallbacks {
public:
    std::vector<HeardEvent> heard;
    // Each event is also written here, when set: a list that outlives the component.
    std::vector<HeardEvent>* alsoTo = nullptr;
    // Runs inside each callback, after it is written down.
    std::function<void(EventLog&, const HeardEvent&)> onEvent;

    std::size_t Count(const std::string& callback, const std::string& other = "") const;

    void OnTriggerEnter(Collider& other) override { Trigger("OnTriggerEnter", other); }
    void OnTriggerStay(Collider& other) override { Trigger("OnTriggerStay", other); }
    void OnTriggerExit(Collider& other) override { Trigger("OnTriggerExit", other); }
    void OnCollisionEnter(const Collision& c) override { Contact("OnCollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { Contact("OnCollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Contact("OnCollisionExit", c); }

private:
    void Trigger(const char* callback, Collider& other);
    void Contact(const char* callback, const Collision& collision);
};

class PhysicsTest : public WorldTest {
protected:
    PhysicsTest();

    BulletPhysics& Physics() { return *world.FindSystem<BulletPhysics>(); }
    void Frames(int count);

    // A static floor 40 m across whose top face is at y = 0.
    GameObject& Floor(const std::string& name = "floor");
    GameObject& StaticBox(const std::string& name, glm::vec3 position, glm::vec3 size, bool trigger = false);
    // A dynamic body of one collider.
    GameObject& Ball(const std::string& name, glm::vec3 position, float radius = 0.5f, float mass = 1.0f);
    GameObject& Crate(const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(1.0f),
                      float mass = 1.0f);
    EventLog& Listen(GameObject& object) { return object.AddComponent<EventLog>(); }
};

// A headless world that reads a content folder of the test's own: write its files, then Open.
class ContentPhysicsTest : public ::testing::Test {
protected:
    void Open();
    void Frames(int count);
    Scene& TestScene() { return *world->ActiveScene(); }

    TempContent content;
    MemoryKeyValueStore store;
    std::unique_ptr<World> world;
};

} // namespace rl::test
