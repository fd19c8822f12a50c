#pragma once
// The platform's tracking-consent request. Where there is no consent dialog (the desktop) it only
// says so when it starts, and SentTrackingAuthorizationRequest is never raised.

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/frame/listener_list.h"

namespace rl {

class ATT_Window final : public Component {
public:
    // Raised once the consent request has been sent to the platform.
    ListenerList<> SentTrackingAuthorizationRequest;

    void RequestAuthorizationTracking();

    static void Reflect(TypeBuilder<ATT_Window>& t) { t.Base<Component>(); }

protected:
    void Start() override { RequestAuthorizationTracking(); }
};

} // namespace rl
