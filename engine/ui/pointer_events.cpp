/*
 * Makes the pointer handler interfaces known to the type registry by name, one definition for each
 * interface a component can list with Implements in its Reflect.
 */
#include "engine/ui/pointer_events.h"

namespace rl::ui {

void RegisterPointerEventInterfaces() {
    DefineInterface<IPointerDownHandler>("IPointerDownHandler");
    DefineInterface<IPointerUpHandler>("IPointerUpHandler");
    DefineInterface<IPointerClickHandler>("IPointerClickHandler");
    DefineInterface<IBeginDragHandler>("IBeginDragHandler");
    DefineInterface<IDragHandler>("IDragHandler");
    DefineInterface<IEndDragHandler>("IEndDragHandler");
    DefineInterface<IPinchHandler>("IPinchHandler");
}

} // namespace rl::ui
