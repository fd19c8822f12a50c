#pragma once
// Registers the UI's types and the files it reads, the string tables, for --validate (start-up
// only; RegisterEngineTypes calls it).

namespace rl::ui {

void RegisterUiTypes();

} // namespace rl::ui
