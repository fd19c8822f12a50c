#pragma once
// Registers the UI's types (start-up only; RegisterEngineTypes calls it).

namespace rl::ui {

void RegisterUiTypes();

} // namespace rl::ui
