#include "game/automaton/register_automaton_types.h"

#include "engine/core/type_builder.h"
#include "game/automaton/fsa_logger.h"

namespace rl {

void RegisterAutomatonTypes() {
    DefineInterface<IFsaLogger>("IFsaLogger");
}

} // namespace rl
