#pragma once
// The player's drive: the floating joystick (or the keyboard's and gamepad's axes, which stand for
// it) turned into the current vehicle's movement direction and height, written through the
// switch's proxies so that they always reach the body being driven. See drive_input.h for the
// mapping. Lifting the finger stops the drive and lowers the height to 0.
//
// The on-screen joystick calls Drag while the finger is down and Release when it is lifted. The
// input system's axes drive the same way in Update: while either axis is off centre they are a
// drag, and their return to centre is a release.

#include "engine/core/curve.h"
#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/vehicles/i_car_wheels.h"
#include "game/vehicles/i_height_controller.h"

#include <glm/glm.hpp>
#include <vector>

namespace rl {

class CarDriveInput final : public Component {
public:
    void Construct(Ref<ICarWheels> wheels, Ref<IHeightController> heightController) {
        _wheels = wheels;
        _heightController = heightController;
    }

    void Drag(glm::vec2 stick);
    void Release();

    // The speed-boost reward's factor on the drive, for the whole game: 1 normally, 2 while the
    // boost lasts.
    static float Multiplier() { return _multiplier; }
    static void SetMultiplier(float multiplier) { _multiplier = multiplier; }

    // The speed-boost offer shows only while the vehicle is driven forward.
    bool CanShowBoost() const;

    static void Reflect(TypeBuilder<CarDriveInput>& t) {
        t.Base<Component>()
            .Construct(&CarDriveInput::Construct)
            .Field("CarHeight", &CarDriveInput::_carHeight);
    }

protected:
    void Update() override;
    void OnDisable() override;

private:
    static inline float _multiplier = 1.0f;

    // The stick's y, from 0 at the bottom to 1 at the top, to the height: straight through unless
    // the designer shapes it.
    Curve _carHeight{std::vector<Keyframe>{{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}}};
    Ref<ICarWheels> _wheels;
    Ref<IHeightController> _heightController;
    bool _axesHeld = false;
};

} // namespace rl
