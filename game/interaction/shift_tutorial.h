#pragma once
// Marks an expected-car zone whose stretch teaches the switch: while the vehicle there is of
// another type, the game screen shows the tutorial hand over the switch button.

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"

namespace rl {

class ShiftTutorial final : public Component {
public:
    static void Reflect(TypeBuilder<ShiftTutorial>& t) { t.Base<Component>(); }
};

} // namespace rl
