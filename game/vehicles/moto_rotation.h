#pragma once
// The motorcycle's move on its height controller: a height above one half rears the bike up on
// its back wheel, below one half noses it down, and 0 (the finger lifted) lets it go. On every
// HeightChanged the target axis is aimed (moto_pitch.h); every physics step while it is rotating
// the main body is turned about the world's side axis towards it, as an angular acceleration so
// that the bike's mass does not change how it feels.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/component.h"
#include "game/vehicles/i_height_controller.h"
#include "game/vehicles/moto_pitch.h"

#include <vector>

namespace rl {

class CarWheels;

class MotoRotation final : public Component {
public:
    // The motorcycle's own height controller and wheels.
    void Construct(Ref<IHeightController> heightController, Ref<CarWheels> carWheels) {
        _heightController = heightController;
        _carWheels = carWheels;
    }

    MotoTarget Target() const { return _target; }

    void CheckLoaded(std::vector<ContentProblem>& problems);

    static void Reflect(TypeBuilder<MotoRotation>& t) {
        t.Base<Component>()
            .Construct(&MotoRotation::Construct)
            .Field("_mainRigidBody", &MotoRotation::_mainRigidBody)
            .Field("Speed", &MotoRotation::Speed)
            .CheckLoaded(&MotoRotation::CheckLoaded);
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    void OnHeightChanged(IHeightController& sender);
    IHeightController::HeightChangedEvent::Handler HeightChangedHandler();

    Ref<Rigidbody> _mainRigidBody;
    float Speed = 2.0f;

    Ref<IHeightController> _heightController;
    Ref<CarWheels> _carWheels;
    MotoTarget _target;
};

} // namespace rl
