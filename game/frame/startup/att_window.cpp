/*
 * Answers a consent request with a logged warning and nothing else.
 */
#include "game/frame/startup/att_window.h"

#include "engine/core/log.h"

namespace rl {

void ATT_Window::RequestAuthorizationTracking() {
    log::Warning(this, "The tracking-consent dialog cannot be requested on this platform.");
}

} // namespace rl
