/*
 * Gives the two static events their single, program-wide storage.
 */
#include "game/frame/game_events.h"

namespace rl {

GameEvent GameEvents::Lost;
GameEvent GameEvents::LossDecided;

} // namespace rl
