#pragma once

namespace rl {

// The UI's types and the files it reads (the string tables, for --validate).
void RegisterUiTypes();

} // namespace rl
