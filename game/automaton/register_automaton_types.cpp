#include "game/automaton/register_automaton_types.h"

#include "engine/assets/value_reader.h"
#include "engine/core/type_builder.h"
#include "game/automaton/easy_fsa.h"
#include "game/automaton/fsa_logger.h"

namespace rl {

void RegisterAutomatonTypes() {
    DefineInterface<IFsaLogger>("IFsaLogger");

    DefineValueType<EasyTransition>("EasyTransition");
    AddValueStruct(TypeOf<EasyTransition>(), {StructMemberOf("Trigger", &EasyTransition::Trigger),
                                              StructMemberOf("Target", &EasyTransition::Target)});
    DefineType<EasyState>("EasyState");
    DefineType<FsaComponent<std::string, EasyState>>("FsaComponent<string, EasyState>");
    DefineType<EasyFsa>("EasyFsa");
}

} // namespace rl
