/*
 * Turns a stick position into one drive command and hands its direction and height to the wheels
 * and the height controller. Polled axes take the same Drag and Release path as the joystick, and
 * a flag remembers that the axes are what is driving.
 */
#include "game/vehicles/car_drive_input.h"

#include "engine/scene/world.h"
#include "game/vehicles/drive_input.h"
#include "platform/input.h"

namespace rl {

void CarDriveInput::Drag(glm::vec2 stick) {
    const DriveCommand command = DriveCommandForJoystick(stick, _multiplier, _carHeight);
    _wheels->SetMovementDirection(command.movementDirection);
    _heightController->SetHeight(command.height);
}

void CarDriveInput::Release() {
    _wheels->SetMovementDirection(0.0f);
    _heightController->SetHeight(0.0f);
}

bool CarDriveInput::CanShowBoost() const {
    return rl::CanShowBoost(_wheels->MovementDirection());
}

void CarDriveInput::Update() {
    const IInput* input = GetWorld().FindSystem<IInput>();
    if (!input) return;
    const glm::vec2 axes(input->State().Axis(InputAxis::Horizontal),
                         input->State().Axis(InputAxis::Vertical));
    if (axes != glm::vec2(0.0f)) {
        _axesHeld = true;
        Drag(axes);
    } else if (_axesHeld) {
        // Released once, when the axes return to centre; a release on every centred update would
        // cancel a drag made on the joystick.
        _axesHeld = false;
        Release();
    }
}

void CarDriveInput::OnDisable() {
    // Switched off with a key held (a pause screen), the drive must not run on by itself.
    if (!_axesHeld) return;
    _axesHeld = false;
    if (_wheels && _heightController) Release();
}

} // namespace rl
