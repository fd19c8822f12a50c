#pragma once
// RectMask: the element's rectangle clips what is under it. Its descendants are drawn only inside
// it (the clip rectangle of their quads in the draw list, on screen) and take pointers only there,
// so that a scroll view's content scrolled out of its viewport is neither seen nor pressed. Masks
// inside one another clip to where they overlap. The element itself is not clipped by its own mask.
//
//     {"type": "RectMask"}

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"

namespace rl::ui {

class RectMask final : public Component {
public:
    static void Reflect(TypeBuilder<RectMask>& t) { t.Base<Component>(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace rl::ui
