// Entities hand out their parts, pools reuse their objects oldest first and grow when empty, and
// despawners return objects by lifetime and by distance as world frames go by.

#include "engine/assets/content.h"
#include "engine/assets/template.h"
#include "engine/core/errors.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/storage/memory_key_value_store.h"
#include "game/frame/entities/anchor_distance_despawning.h"
#include "game/frame/entities/basic_despawnable_object.h"
#include "game/frame/entities/cached_entity.h"
#include "game/frame/entities/pool.h"
#include "game/frame/entities/spawn_anchor.h"
#include "tests/game/frame/entities/designer_field.h"
#include "tests/support/temp_content.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace rl::test {
namespace {

// Takes objects from pools, sends them back in different ways and checks who gets which object
// next. The fixture writes two templates, a cone that despawns by time and a crate that despawns
// by distance, and builds a pool of either in an empty scene. GetObject places and spawns an
// object; a call to Despawn, hiding the object itself or a despawner acting during Step brings it
// back. Tests read FreeCount and Capacity and compare addresses to tell a reused object from a new
// one. Others destroy a part or the pool itself to see what stays connected.
const glm::quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);

class EntitiesTest : public ::testing::Test {
protected:
    EntitiesTest() {
        // The lifetime of 2 seconds is the limit that the lifetime test steps up to and then over.
        content.Write("templates/cone.json", R"({"template": {"name": "Cone", "components": [
            {"type": "Resolver"}, {"type": "CachedEntity"}, {"type": "BasicDespawnableObject"},
            {"type": "TimeDespawning", "fields": {"_lifetime": 2}}]}})");
        // No fields are given for the distance despawner, so the distance test depends on its
        // default radius and minimum lifetime. Changing those defaults can break that test.
        content.Write("templates/crate.json", R"({"template": {"name": "Crate", "components": [
            {"type": "Resolver"}, {"type": "CachedEntity"}, {"type": "BasicDespawnableObject"},
            {"type": "AnchorDistanceDespawning"}]}})");
        world = std::make_unique<World>(WorldServices{&store, nullptr, content.Root()});
        // Long frames here stand for many short ones; a long fixed step keeps the catch-up limit,
        // which would drop most of such a frame's game time, out of these cases.
        world->Time().fixedDeltaTime = 1.0;
        world->RegisterScene("test", [](Scene&) {});
        world->LoadScene("test");
    }

    Template& Load(const char* path) {
        // Problems in the template are collected here rather than thrown, so an empty list is the
        // sign that loading worked.
        std::vector<ContentError> errors;
        Template* loaded = world->GetContent().LoadTemplate(path, errors);
        EXPECT_TRUE(errors.empty());
        return *loaded;
    }

    // The pool's object is the anchor its objects measure their distance from.
    Pool& MakePool(const char* path, int capacity) {
        Template& made = Load(path);
        // Filled in by the callback, which has run by the time CreateHierarchy returns.
        Pool* pool = nullptr;
        world->CreateHierarchy(*world->ActiveScene(), "Pool", [&](GameObject& object) {
            object.AddComponent<SpawnAnchor>();
            pool = &object.AddComponent<Pool>();
            SetDesignerField(*pool, "_template", RefTo(made));
            SetDesignerField(*pool, "_initialCapacity", capacity);
        });
        return *pool;
    }

    // The world was given the store's address and the content folder's path, so it is declared
    // after both and destroyed before them.
    TempContent content;
    MemoryKeyValueStore store;
    std::unique_ptr<World> world;
};

TEST_F(EntitiesTest, AnEntityFindsItsPartsBelowItAndKeepsWhatItFound) {
    CachedEntity* entity = nullptr;
    BasicDespawnableObject* part = nullptr;
    world->CreateHierarchy(*world->ActiveScene(), "Car", [&](GameObject& object) {
        entity = &object.AddComponent<CachedEntity>();
        GameObject& body = object.GetScene().CreateGameObject("Body");
        body.SetParent(&object);
        part = &body.AddComponent<BasicDespawnableObject>();
    });
    // The entity sits on the parent and the part on a child, and the request names an interface,
    // so this covers both the search downwards and the match by interface.
    EXPECT_EQ(&entity->Get<IDespawnable>(), part);
    // Found once, it is handed out even from a child that is inactive since.
    part->GetGameObject().SetActive(false);
    EXPECT_EQ(&entity->Get<IDespawnable>(), part);
    // What was kept for IDespawnable does not serve a request for the concrete class, and the new
    // search passes over the child that is now inactive.
    EXPECT_THROW(entity->Get<BasicDespawnableObject>(), InvalidOperationError); // another type: searched anew

    // Destroyed since, it is looked up afresh.
    GameObject& body = part->GetGameObject();
    // The fresh search skips inactive children, so the body must be active again for the
    // replacement to be found.
    body.SetActive(true);
    world->Destroy(*part);
    world->Step(0.02);
    auto& replacement = body.AddComponent<BasicDespawnableObject>();
    EXPECT_EQ(&entity->Get<IDespawnable>(), &replacement);
}

TEST_F(EntitiesTest, APartOnAnInactiveChildIsFoundOnlyWhenTheEntitySearchesThere) {
    for (bool searchInactive : {false, true}) {
        SCOPED_TRACE(searchInactive);
        CachedEntity* entity = nullptr;
        world->CreateHierarchy(*world->ActiveScene(), "Car", [&](GameObject& object) {
            entity = &object.AddComponent<CachedEntity>();
            // Set while the car is being built. The two rounds differ in this flag alone, so it
            // decides between finding the anchor and the error.
            SetDesignerField(*entity, "_searchInInactiveChildren", searchInactive);
            GameObject& hidden = object.GetScene().CreateGameObject("Hidden");
            hidden.SetParent(&object);
            hidden.AddComponent<SpawnAnchor>();
            hidden.SetActive(false);
        });
        if (searchInactive) {
            EXPECT_EQ(entity->Get<SpawnAnchor>().GetGameObject().Name(), "Hidden");
        } else {
            try {
                entity->Get<SpawnAnchor>();
                FAIL() << "expected an InvalidOperationError";
            } catch (const InvalidOperationError& e) {
                EXPECT_STREQ(e.what(), "There is no component of type SpawnAnchor in children of Car.");
            }
        }
    }
}

TEST_F(EntitiesTest, APoolMakesItsObjectsUpFrontAndGrowsWhenAskedForMore) {
    Pool& pool = MakePool("templates/cone.json", 10);
    EXPECT_EQ(pool.Capacity(), 10);
    EXPECT_EQ(pool.FreeCount(), 10);
    std::vector<EntityBase*> taken;
    // One more than the pool made up front: the first ten calls empty it and the eleventh makes it
    // grow by one.
    for (int i = 0; i < 11; ++i)
        taken.push_back(&pool.GetObject(glm::vec3(float(i), 0, 0), kNoRotation));
    EXPECT_EQ(pool.Capacity(), 11);
    EXPECT_EQ(pool.FreeCount(), 0);
    // A set drops repeated addresses, so a size of 11 proves that no object was handed out twice.
    EXPECT_EQ(std::set<EntityBase*>(taken.begin(), taken.end()).size(), 11u);
    // Index 10 is the object made on demand; it must be placed and spawned like those made in
    // advance.
    EXPECT_EQ(taken[10]->GetGameObject().Position(), glm::vec3(10, 0, 0));
    EXPECT_TRUE(taken[10]->Get<IDespawnable>().IsSpawned());
    for (EntityBase* entity : taken)
        entity->Get<IDespawnable>().Despawn();
    // The extra object joins the pool for good: once all are returned, 11 are free rather than the
    // 10 it began with.
    EXPECT_EQ(pool.Capacity(), 11);
    EXPECT_EQ(pool.FreeCount(), 11);
}

TEST_F(EntitiesTest, FreeObjectsAreReusedOldestFirstAndADoubleDespawnFreesOnce) {
    Pool& pool = MakePool("templates/cone.json", 2);
    EntityBase& first = pool.GetObject(glm::vec3(0), kNoRotation);
    EntityBase& second = pool.GetObject(glm::vec3(0), kNoRotation);
    // Returned before `first`, so `second` is now the oldest free object. If the repeated despawn
    // below counted as well, three would be free instead of two.
    second.Get<IDespawnable>().Despawn();
    second.Get<IDespawnable>().Despawn();
    first.Get<IDespawnable>().Despawn();
    EXPECT_EQ(pool.FreeCount(), 2);
    // Hidden directly, an object still comes back.
    EXPECT_EQ(&pool.GetObject(glm::vec3(0), kNoRotation), &second);
    // Hiding puts `second` behind `first` in the queue, so the next two calls give `first` and
    // then `second`, with nothing new made.
    second.GetGameObject().SetActive(false);
    EXPECT_EQ(pool.FreeCount(), 2);
    EXPECT_EQ(&pool.GetObject(glm::vec3(0), kNoRotation), &first);
    EXPECT_EQ(&pool.GetObject(glm::vec3(0), kNoRotation), &second);
    EXPECT_EQ(pool.Capacity(), 2);
}

TEST_F(EntitiesTest, AnObjectHiddenWithItsParentStaysTaken) {
    Pool& pool = MakePool("templates/cone.json", 2);
    IDespawnable& taken = pool.GetObject(glm::vec3(0), kNoRotation).Get<IDespawnable>();
    // The pool's objects are hidden along with it, though none was switched off itself, so the one
    // in use must not be taken as returned.
    pool.GetGameObject().SetActive(false);
    pool.GetGameObject().SetActive(true);
    EXPECT_EQ(pool.FreeCount(), 1);
    EXPECT_TRUE(taken.IsSpawned());
    // The taken object is not handed out a second time; the other one, still free, is.
    EXPECT_NE(&pool.GetObject(glm::vec3(0), kNoRotation).Get<IDespawnable>(), &taken);
}

TEST_F(EntitiesTest, APoolThatGoesLeavesNoListenerOnItsObjects) {
    Pool& pool = MakePool("templates/cone.json", 2);
    IDespawnable& taken = pool.GetObject(glm::vec3(0), kNoRotation).Get<IDespawnable>();
    // Destroys the pool component only. The object it handed out lives on and can still raise its
    // event.
    world->Destroy(pool);
    world->Step(0.02);
    // The event has no listeners left, so a later despawn cannot call into the destroyed pool.
    EXPECT_EQ(taken.Despawned().Count(), 0u);
    taken.Despawn(); // reaches nobody
    EXPECT_FALSE(taken.IsSpawned());
}

// Game code may destroy a pooled object's entity or despawnable part while the object and the
// pool live on: the pool must neither hand out nor unhook the freed part.
TEST_F(EntitiesTest, APoolLetsGoOfObjectsWhosePartsWereDestroyed) {
    struct Case {
        const char* name;
        // Picks the component to destroy. The lambdas below spell out their return type because a
        // deduced one would drop the reference and try to copy the component.
        std::function<Component&(EntityBase&)> part;
    };
    const Case cases[] = {
        {"the despawnable",
         [](EntityBase& e) -> Component& { return *e.GetComponent<BasicDespawnableObject>(); }},
        {"the entity", [](EntityBase& e) -> Component& { return e; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pool& pool = MakePool("templates/cone.json", 2);
        EntityBase& broken = pool.GetObject(glm::vec3(0), kNoRotation);
        EntityBase& whole = pool.GetObject(glm::vec3(0), kNoRotation);
        // The broken object is returned first and so is next in line. That forces the pool to deal
        // with it instead of happening to hand out the whole one.
        broken.Get<IDespawnable>().Despawn();
        whole.Get<IDespawnable>().Despawn();
        world->Destroy(c.part(broken));
        world->Step(0.02);

        EXPECT_EQ(&pool.GetObject(glm::vec3(0), kNoRotation), &whole) << "the broken one is skipped";
        // No usable object is left, so a new one is made. The capacity goes from 2 to 1 for the
        // lost object and back to 2 for this one.
        EntityBase& made = pool.GetObject(glm::vec3(0), kNoRotation);
        EXPECT_NE(&made, &whole);
        EXPECT_TRUE(made.Get<IDespawnable>().IsSpawned());
        EXPECT_EQ(pool.Capacity(), 2) << "the broken one no longer counts";
        world->Destroy(pool); // unhooks only the parts that are still there
        world->Step(0.02);
    }
}

TEST_F(EntitiesTest, APoolWithoutADespawnableTemplateIsRefused) {
    // The template does have an entity; the part it lacks is a despawnable one, which the pool
    // needs to learn when an object comes back.
    content.Write("templates/plain.json",
                  R"({"template": {"name": "Plain", "components": [{"type": "CachedEntity"}]}})");
    Template& plain = Load("templates/plain.json");
    Pool* pool = nullptr;
    // The refusal does not come out of CreateHierarchy as an exception, so the test looks at the
    // pool's state afterwards.
    world->CreateHierarchy(*world->ActiveScene(), "Pool", [&](GameObject& object) {
        pool = &object.AddComponent<Pool>();
        SetDesignerField(*pool, "_template", RefTo(plain));
    });
    EXPECT_EQ(pool->Capacity(), 0); // its creation step failed before making anything
}

TEST_F(EntitiesTest, AnObjectDespawnsOnceItsLifetimeIsOver) {
    Pool& pool = MakePool("templates/cone.json", 1);
    IDespawnable& cone = pool.GetObject(glm::vec3(0), kNoRotation).Get<IDespawnable>();
    world->Step(1.0);
    // Brings the age to 1.9 seconds, just under the lifetime of 2. The next step makes it 2.1, and
    // the cone goes back to the pool unasked.
    world->Step(0.9);
    EXPECT_TRUE(cone.IsSpawned());
    world->Step(0.2);
    EXPECT_FALSE(cone.IsSpawned());
    EXPECT_EQ(pool.FreeCount(), 1);
}

TEST_F(EntitiesTest, AFarObjectDespawnsOnlyAfterItsMinimumLifetimeAndHeightDoesNotCount) {
    Pool& pool = MakePool("templates/crate.json", 2);
    IDespawnable& far = pool.GetObject(glm::vec3(100, 0, 0), kNoRotation).Get<IDespawnable>();
    // Level with the ground it is 74 from the anchor, but about 124 in a straight line. If height
    // counted, it would be farther off than the object at 100 and would despawn too.
    IDespawnable& high = pool.GetObject(glm::vec3(0, 100, 74), kNoRotation).Get<IDespawnable>();
    // After 5 seconds the far object is beyond the limit but still too young to go.
    for (int i = 0; i < 5; ++i)
        world->Step(1.0);
    EXPECT_TRUE(far.IsSpawned());
    // Six more seconds make 11, past the minimum lifetime, so distance alone now decides: the
    // object at 100 goes and the one at 74 stays.
    for (int i = 0; i < 6; ++i)
        world->Step(1.0);
    EXPECT_FALSE(far.IsSpawned());
    EXPECT_TRUE(high.IsSpawned());
}

} // namespace
} // namespace rl::test
