/*
 * Turns on whichever of the two SDK objects are set, then starts the loader; each of the three may
 * be empty.
 */
#include "game/frame/startup/att_checker.h"

#include "engine/core/log.h"

namespace rl {

void ATT_Checker::RequestATT() {
    log::Info(this, "Tracking consent was not checked: this platform has no consent dialog.");
    if (analyticsSDK) analyticsSDK->SetActive(true);
    if (adsSDK) adsSDK->SetActive(true);
    if (_sceneLoader) _sceneLoader->LoadNextScene();
}

} // namespace rl
