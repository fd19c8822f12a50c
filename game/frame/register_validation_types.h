#pragma once

namespace rl {

// Registers the anchor types of the validation helpers. Needs RegisterEngineTypes first.
void RegisterValidationTypes();

} // namespace rl
