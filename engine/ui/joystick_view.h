#pragma once
// JoystickView: shows the floating joystick (platform/input.h's InputState::joystick) with two UI
// elements, its base and its knob.
//
//     {"type": "JoystickView", "fields": {"_base": {"ref": "baseRect"}, "_knob": {"ref": "knobRect"}}}
//
// Each Update it places the base's pivot on the joystick's centre and the knob's on its knob (the
// input's window pixels turned into each element's parent's frame, so any canvas scale and any
// parent, the knob under the base too), and while the joystick is hidden it deactivates both. It
// belongs on an element above them both (the canvas, say): one it hides would stop its own updates,
// so designer data naming its own object or one above it is a load error naming the field. Their
// graphics should not be raycast targets: a press on the shown base would be the UI's, not the
// joystick's.

#include "engine/core/ref.h"
#include "engine/core/type_builder.h"
#include "engine/scene/component.h"

#include <vector>

namespace rl::ui {

class RectTransform;

class JoystickView final : public Component {
public:
    RectTransform* Base() const { return _base.Get(); }
    RectTransform* Knob() const { return _knob.Get(); }

    static void Reflect(TypeBuilder<JoystickView>& t);
    void CheckLoaded(std::vector<ContentProblem>& problems);

protected:
    void Update() override;

private:
    Ref<RectTransform> _base;
    Ref<RectTransform> _knob;
};

} // namespace rl::ui
