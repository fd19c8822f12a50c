/*
 * Turns physics callbacks into plain records a test can assert on, and assembles the objects that
 * cause them. The EventLog overrides pass their own name to Trigger or Contact, which copy names
 * and numbers out of the colliders at once, so a record holds no pointer into the physics.
 * PhysicsTest steps the world it inherits, while ContentPhysicsTest has no world until Open makes
 * one, so Open must come before Frames or TestScene.
 */
#include "tests/engine/physics/physics_fixture.h"

#include "engine/core/type_builder.h"
#include "engine/headless_systems.h"

#include <algorithm>

namespace rl::test {

// An empty other matches any object, so Count("OnTriggerEnter") adds up the enters from all of
// them.
std::size_t EventLog::Count(const std::string& callback, const std::string& other) const {
    return static_cast<std::size_t>(std::count_if(heard.begin(), heard.end(), [&](const HeardEvent& e) {
        return e.callback == callback && (other.empty() || e.other == other);
    }));
}

void EventLog::Trigger(const char* callback, Collider& other) {
    HeardEvent event{callback, other.GetGameObject().Name(), GetGameObject().Name()};
    event.frame = GetWorld().Time().frameCount;
    heard.push_back(event);
    if (alsoTo) alsoTo->push_back(event);
    // Runs last, so a Count made inside it already includes this event. The reference points into
    // heard and holds only until heard grows or is cleared.
    if (onEvent) onEvent(*this, heard.back());
}

void EventLog::Contact(const char* callback, const Collision& collision) {
    HeardEvent event{callback, collision.collider->GetGameObject().Name(),
                     collision.thisCollider->GetGameObject().Name()};
    glm::vec3 normal(0.0f);
    for (const ContactPoint& point : collision.contacts)
        normal += point.normal;
    // Two points with normal (0, 1, 0) sum to (0, 2, 0) and scale back to (0, 1, 0). Without
    // contacts the sum is zero, and normalizing that would give NaN.
    event.normal = collision.contacts.empty() ? normal : glm::normalize(normal);
    event.relativeVelocity = collision.relativeVelocity;
    event.contacts = collision.contacts.size();
    event.frame = GetWorld().Time().frameCount;
    heard.push_back(event);
    if (alsoTo) alsoTo->push_back(event);
    if (onEvent) onEvent(*this, heard.back());
}

PhysicsTest::PhysicsTest() {
    // The fixture is constructed anew for each test, but a static local is initialized once per
    // process, so the type is defined a single time.
    static const bool registered = [] {
        DefineType<EventLog>("PhysicsTest.EventLog").Base<Component>();
        return true;
    }();
    (void)registered;
}

void PhysicsTest::Frames(int count) {
    for (int frame = 0; frame < count; ++frame)
        world.Step(world.Time().fixedDeltaTime);
}

GameObject& PhysicsTest::Floor(const std::string& name) {
    return StaticBox(name, {0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f});
}

GameObject& PhysicsTest::StaticBox(const std::string& name, glm::vec3 position, glm::vec3 size,
                                   bool trigger) {
    return Build(name, [&](GameObject& o) {
        o.SetPosition(position);
        o.AddComponent<BoxCollider>([&](BoxCollider& box) {
            box.SetSize(size);
            box.SetTrigger(trigger);
        });
    });
}

GameObject& PhysicsTest::Ball(const std::string& name, glm::vec3 position, float radius, float mass) {
    return Build(name, [&](GameObject& o) {
        o.SetPosition(position);
        o.AddComponent<Rigidbody>([&](Rigidbody& body) { body.SetMass(mass); });
        o.AddComponent<SphereCollider>([&](SphereCollider& sphere) { sphere.SetRadius(radius); });
    });
}

GameObject& PhysicsTest::Crate(const std::string& name, glm::vec3 position, glm::vec3 size, float mass) {
    return Build(name, [&](GameObject& o) {
        o.SetPosition(position);
        o.AddComponent<Rigidbody>([&](Rigidbody& body) { body.SetMass(mass); });
        o.AddComponent<BoxCollider>([&](BoxCollider& box) { box.SetSize(size); });
    });
}

void ContentPhysicsTest::Open() {
    // make_unique runs before the assignment frees the old world, so without this reset the two
    // would overlap.
    world.reset(); // one world at a time
    world = std::make_unique<World>(WorldServices{&store, nullptr, content.Root()});
    RegisterHeadlessSystems(*world);
    world->RegisterScene("test", [](Scene&) {});
    world->LoadScene("test");
}

void ContentPhysicsTest::Frames(int count) {
    for (int frame = 0; frame < count; ++frame)
        world->Step(world->Time().fixedDeltaTime);
}

} // namespace rl::test
