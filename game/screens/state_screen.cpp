#include "game/screens/state_screen.h"

namespace rl {

void StateScreen::OnStateChanged(EasyFsaBase&, const StateChangeArgs<EasyTrigger>& change) {
    const IState<EasyTrigger>* state = _state.Get();
    // Without a state (refused in designer data) every run would look like leaving it.
    if (!state) return;
    const bool leaves = change.OldState() == state;
    const bool enters = change.NewState() == state;
    if (leaves && enters) return;
    if (leaves) _screen->Close();
    if (enters) _screen->Open();
}

} // namespace rl
