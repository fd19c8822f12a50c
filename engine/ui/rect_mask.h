#pragma once
// RectMask: its element's rectangle clips its descendants (a scroll view's content): what lies
// outside it is neither drawn nor hit. The element itself is not clipped. Masks inside masks clip
// to both. A turned mask clips to its bounds on screen.
//
//     {"type": "RectMask"}

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"

namespace rl::ui {

class RectMask final : public Component {
public:
    static void Reflect(TypeBuilder<RectMask>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace rl::ui
