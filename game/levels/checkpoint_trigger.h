#pragma once
// A checkpoint of a level track: the place a revived vehicle starts from. A track's checkpoints are
// the triggers below its checkpoints origin, in hierarchy order.

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"

namespace rl {

class CheckpointTrigger : public Component {
public:
    static void Reflect(TypeBuilder<CheckpointTrigger>& t) { t.Base<Component>(); }
};

} // namespace rl
