// The type registry's assignability and pointer casts, and object liveness through ids and Refs.

#include "engine/core/errors.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/core/type_info.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace rl {
namespace {

// Builds a small family of classes with several bases, registers it, and checks that the
// registry's runtime casts give the same addresses as the compiler's static_cast. Lock and Honk
// compute their results from Chassis's serial, so a wrongly adjusted pointer shows up as a wrong
// number. The later tests turn to liveness: the object table reuses an index but changes its
// generation, and a Ref to an Object relies on that id to notice that its target is gone. Tests
// that need the registered types use the fixture, whose SetUp defines them first.
class ISteer {
public:
    virtual ~ISteer() = default;
    virtual int Lock() const = 0;
};

// Pickup implements this one directly, while it gets ISteer only through Frame, so both routes to
// an interface are covered.
class IHorn {
public:
    virtual ~IHorn() = default;
    virtual int Honk() const = 0;
};

// Shared by both interface methods through serial: the default 41 makes Lock return 71.
class Chassis {
public:
    virtual ~Chassis() = default;
    int serial = 41;
};

// Implements an interface itself, so a cast from below goes through two adjustments.
class Frame : public Chassis, public ISteer {
public:
    int Lock() const override { return 30 + serial; }
};

// Also serves as the plain type that does not derive from Object and so has no id to check.
class Trim {
public:
    virtual ~Trim() = default;
    double paint = 0.5;
};

// Trim comes first, so none of the registered bases sits at the start of the object.
class Pickup final : public Trim, public Frame, public IHorn {
public:
    int Honk() const override { return 700 + serial; }
};

// The one type here that derives from Object, and no relation of Pickup, which makes it the target
// for casts that must fail.
class Probe final : public Object {};

class TypeRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs before each test, but a function-local static is initialised once, so the
        // types are not defined again for the second test.
        static const bool once = [] {
            DefineInterface<ISteer>("CoreTest.ISteer");
            DefineInterface<IHorn>("CoreTest.IHorn");
            DefineType<Chassis>("CoreTest.Chassis");
            DefineType<Frame>("CoreTest.Frame").Base<Chassis>().Implements<ISteer>();
            DefineType<Trim>("CoreTest.Trim");
            // Chassis and ISteer are not named here: the registry has to reach them through
            // Frame's own definition.
            DefineType<Pickup>("CoreTest.Pickup").Base<Trim>().Base<Frame>().Implements<IHorn>();
            DefineType<Probe>("CoreTest.Probe").Base<Object>();
            return true;
        }();
        (void)once;
    }
};

TEST_F(TypeRegistryTest, IsAssignableFollowsBasesAndInterfacesUpwardsOnly) {
    struct Case {
        const char* name;
        TypeId from;
        TypeId to;
        bool assignable;
    };
    // The refusals matter as much as the matches: a type that was never registered still has a
    // TypeId to ask about, and a null source answers false instead of failing.
    const std::vector<Case> cases = {
        {"itself", TypeOf<Pickup>(), TypeOf<Pickup>(), true},
        {"direct base", TypeOf<Pickup>(), TypeOf<Frame>(), true},
        {"base of a base", TypeOf<Pickup>(), TypeOf<Chassis>(), true},
        {"own interface", TypeOf<Pickup>(), TypeOf<IHorn>(), true},
        {"interface of a base", TypeOf<Pickup>(), TypeOf<ISteer>(), true},
        {"second base class", TypeOf<Pickup>(), TypeOf<Trim>(), true},
        {"downwards", TypeOf<Frame>(), TypeOf<Pickup>(), false},
        {"interface of a subclass", TypeOf<Frame>(), TypeOf<IHorn>(), false},
        {"interface to implementer", TypeOf<ISteer>(), TypeOf<Frame>(), false},
        {"unrelated", TypeOf<Trim>(), TypeOf<Chassis>(), false},
        {"unregistered target", TypeOf<Pickup>(), TypeOf<std::vector<int>>(), false},
        {"null source", nullptr, TypeOf<Chassis>(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsAssignable(c.from, c.to), c.assignable);
    }
}

TEST_F(TypeRegistryTest, CastToAdjustsThePointerForEveryAncestor) {
    Pickup pickup;
    // A void pointer carries no type, so CastTo depends on being told the exact type of the object
    // at this address.
    void* whole = &pickup;
    // If these addresses were equal, a CastTo that returned its input unchanged would pass the
    // table below.
    ASSERT_NE(static_cast<void*>(static_cast<Frame*>(&pickup)), whole) << "layout no longer tests adjustment";
    ASSERT_NE(static_cast<void*>(static_cast<ISteer*>(&pickup)),
              static_cast<void*>(static_cast<Frame*>(&pickup)));

    struct Case {
        const char* name;
        TypeId target;
        void* expected;
    };
    // Each static_cast moves the pointer to the base's subobject before it becomes a void pointer,
    // so expected holds the address the compiler itself would use.
    const std::vector<Case> cases = {
        {"itself", TypeOf<Pickup>(), whole},
        {"first base", TypeOf<Trim>(), static_cast<Trim*>(&pickup)},
        {"second base", TypeOf<Frame>(), static_cast<Frame*>(&pickup)},
        {"base of a base", TypeOf<Chassis>(), static_cast<Chassis*>(&pickup)},
        {"interface of a base", TypeOf<ISteer>(), static_cast<ISteer*>(&pickup)},
        {"own interface", TypeOf<IHorn>(), static_cast<IHorn*>(&pickup)},
        {"not an ancestor", TypeOf<Probe>(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CastTo(whole, TypeOf<Pickup>(), c.target), c.expected);
    }
    // Calls through the cast pointers reach the right object.
    pickup.serial = 7;
    // Plain int results: GCC 12 at -O3 crashes (in assign_temp) expanding a devirtualised call
    // through the cast that returns a std::string.
    auto* horn = static_cast<IHorn*>(CastTo(whole, TypeOf<Pickup>(), TypeOf<IHorn>()));
    // A static_cast from void* adjusts nothing; it is valid only because CastTo already returned
    // the address of the ISteer part.
    auto* steer = static_cast<ISteer*>(CastTo(whole, TypeOf<Pickup>(), TypeOf<ISteer>()));
    const int honk = horn->Honk();
    const int lock = steer->Lock();
    // With serial set to 7, Honk gives 700 + 7 and Lock gives 30 + 7.
    EXPECT_EQ(honk, 707);
    EXPECT_EQ(lock, 37);
    // Null must stay null; adding a base's offset to it would make a pointer that looks valid.
    EXPECT_EQ(CastTo(nullptr, TypeOf<Pickup>(), TypeOf<IHorn>()), nullptr);
}

TEST_F(TypeRegistryTest, AnyRefConvertsThroughTheExactType) {
    Pickup pickup;
    AnyRef any = AnyRef::Of(pickup);
    // The conversion starts from Pickup, the type given to Of, and passes through Frame. A type
    // that is no ancestor gives an empty Ref, not an exception.
    Ref<ISteer> steer = any.As<ISteer>();
    ASSERT_TRUE(steer);
    EXPECT_EQ(steer.Get(), static_cast<ISteer*>(&pickup));
    EXPECT_EQ(steer->Lock(), 71);
    EXPECT_FALSE(any.As<Probe>());
}

// [SECTION] Liveness

TEST(ObjectTableTest, ReleasedIdReadsDeadAndItsSlotComesBackWithANewGeneration) {
    // The id is alive although its object pointer is null, so liveness does not depend on what
    // Find would return.
    ObjectId first = object_table::Allocate(nullptr);
    ASSERT_TRUE(object_table::IsAlive(first));
    object_table::Release(first);
    EXPECT_FALSE(object_table::IsAlive(first));

    ObjectId second = object_table::Allocate(nullptr);
    EXPECT_EQ(second.index, first.index) << "a free slot is reused";
    EXPECT_NE(second.generation, first.generation);
    EXPECT_TRUE(object_table::IsAlive(second));
    EXPECT_FALSE(object_table::IsAlive(first)) << "the old id must not see the new occupant";
    object_table::Release(second);

    EXPECT_FALSE(object_table::IsAlive(ObjectId{}));
    EXPECT_EQ(object_table::Find(ObjectId{}), nullptr);
}

// If the second Release put the index on the free list again, a and b would share a slot, and
// releasing a would kill b.
TEST(ObjectTableTest, ReleasingTwiceDoesNotHandTheSlotOutTwice) {
    ObjectId id = object_table::Allocate(nullptr);
    object_table::Release(id);
    object_table::Release(id);
    ObjectId a = object_table::Allocate(nullptr);
    ObjectId b = object_table::Allocate(nullptr);
    EXPECT_NE(a.index, b.index);
    object_table::Release(a);
    EXPECT_TRUE(object_table::IsAlive(b));
    object_table::Release(b);
}

TEST_F(TypeRegistryTest, RefToADestroyedObjectStaysNullWhenANewObjectTakesItsSlotAndAddress) {
    // An optional lets the test destroy a Probe and build another in the same memory.
    std::optional<Probe> storage;
    storage.emplace();
    Ref<Probe> old = RefTo(*storage);
    ASSERT_TRUE(old);
    EXPECT_EQ(object_table::Find(old.Id()), &*storage);

    storage.reset();
    EXPECT_FALSE(old);
    storage.emplace(); // same address, and the freed slot again
    // With index and address both the same, the generation is all that tells the old id from the
    // new one.
    ASSERT_EQ(storage->Id().index, old.Id().index);
    EXPECT_FALSE(old);
    EXPECT_TRUE(RefTo(*storage));
    // Caught by hand and not with EXPECT_THROW, because the message must name the registered type.
    try {
        (void)*old;
        ADD_FAILURE() << "an empty Ref must throw";
    } catch (const MissingReferenceError& e) {
        EXPECT_NE(std::string(e.what()).find("CoreTest.Probe"), std::string::npos) << e.what();
    }
}

// With a null id there is no liveness to look up, so such a Ref is valid as long as its pointer is
// set, and whoever holds it must not outlive the object. A default Ref has no pointer and is
// empty.
TEST_F(TypeRegistryTest, RefToAPlainObjectIsNeverChecked) {
    Trim trim;
    Ref<Trim> ref = RefTo(trim);
    EXPECT_TRUE(ref.Id().IsNull());
    EXPECT_EQ(ref.Get(), &trim);
    EXPECT_FALSE(Ref<Trim>());
    EXPECT_THROW((void)Ref<Trim>()->paint, MissingReferenceError);
}

} // namespace
} // namespace rl
