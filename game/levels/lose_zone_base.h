#pragma once
// What loses a level: a pit trigger, a hazard surface, a trap. A zone fires once, when a vehicle
// sets it off while it is armed: it closes every finish line and raises GameEvents::LossDecided at
// once, then the game's lost notification (GameEvents::Lost) now or after its delay of game time,
// then its own Raised event.
// Once a finish line has decided the race no zone fires: the level is won and already passed.
// A delayed notification dies with its zone, so a zone (or scene) gone before the delay is over
// never loses the attempt that follows.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/physics/collision.h"
#include "engine/scene/component.h"
#include "engine/tween/tween.h"
#include "game/frame/listener_list.h"
#include "game/levels/finish_block.h"

#include <vector>

namespace rl {

class Collider;

class LoseZoneBase : public Component, public PhysicsCallbacks {
public:
    static constexpr const char* kCarTag = "Car";

    void Construct(Ref<FinishBlock> finishBlock) { _finishBlock = finishBlock; }

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }
    bool IsRaised() const { return _isRaised; }
    // With the collider that set the zone off, after the lost notification (unless delayed).
    ListenerList<Collider&>& Raised() { return _raised; }

    // Whether the tag on `component` (a collider or a body) is the vehicles'.
    static bool HasCarTag(const Component& component);

    void CheckLoaded(std::vector<ContentProblem>& problems);
    static void Reflect(TypeBuilder<LoseZoneBase>& t);

protected:
    // Only its kinds are made.
    LoseZoneBase() = default;

    // Fires the zone if it is armed, has not fired, the race is still open and `collider` passes
    // the zone's vehicle test.
    void OnEnteredZone(Collider& collider);
    // The collider's own tag is the vehicles'.
    virtual bool IsCarsCollider(Collider& collider) const;

private:
    float _loseDelay = 0.0f;
    bool _enabled = true;
    Ref<FinishBlock> _finishBlock;
    bool _isRaised = false;
    ListenerList<Collider&> _raised;
};

// Fires as a vehicle collider enters its trigger volume.
class LoseTrigger_OnEnter final : public LoseZoneBase {
public:
    static void Reflect(TypeBuilder<LoseTrigger_OnEnter>& t) { t.Base<LoseZoneBase>(); }

protected:
    void OnTriggerEnter(Collider& other) override { OnEnteredZone(other); }
};

// Fires for a vehicle collider in its trigger volume on any physics step, so that a zone armed
// while a vehicle already stands in it (by a trap) catches that vehicle.
class LoseTrigger_OnStay final : public LoseZoneBase {
public:
    static void Reflect(TypeBuilder<LoseTrigger_OnStay>& t) { t.Base<LoseZoneBase>(); }

protected:
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    std::vector<Ref<Collider>> _inside;
};

// Fires as a solid contact with a vehicle's body begins.
class LoseOnCollision final : public LoseZoneBase {
public:
    static void Reflect(TypeBuilder<LoseOnCollision>& t) { t.Base<LoseZoneBase>(); }

protected:
    // The collider belongs to a body tagged as the vehicles'.
    bool IsCarsCollider(Collider& collider) const override;
    void OnCollisionEnter(const Collision& collision) override { OnEnteredZone(*collision.collider); }
};

} // namespace rl
