/*
 * Passes a height write through StoreHeight; a refused one reaches neither the subclass hook nor
 * the listeners.
 */
#include "game/vehicles/height_controller.h"

namespace rl {

void HeightController::SetHeight(float height) {
    if (!StoreHeight(_height, height, Enabled(), _range)) return;
    OnHeightStored();
    _heightChanged.Raise(*this);
}

} // namespace rl
