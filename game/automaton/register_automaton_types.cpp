/*
 * Registers the automaton types with the type system under the names given here, in one call.
 * Interfaces and bases come ahead of the types whose Reflect refers to them: IFsaLogger precedes
 * FsaLoggingComponent, and EasyStateBehaviour precedes FsaAutoTrigger. FsaLogger has no entry, as
 * FsaLoggingComponent creates it directly in Awake.
 */
#include "game/automaton/register_automaton_types.h"

#include "engine/assets/value_reader.h"
#include "engine/core/type_builder.h"
#include "game/automaton/easy_fsa.h"
#include "game/automaton/easy_fsa_behaviour_updater.h"
#include "game/automaton/easy_fsa_tools.h"
#include "game/automaton/easy_state.h"
#include "game/automaton/easy_state_behaviour.h"
#include "game/automaton/easy_state_data.h"
#include "game/automaton/easy_state_only_object.h"
#include "game/automaton/easy_transition_listener.h"
#include "game/automaton/easy_trigger.h"
#include "game/automaton/fsa_logger.h"
#include "game/automaton/fsa_trigger_sources.h"

namespace rl {

void RegisterAutomatonTypes() {
    DefineInterface<IFsaLogger>("IFsaLogger");

    DefineType<EasyTrigger>("EasyTrigger");
    DefineType<EasyStateBase>("EasyStateBase");
    using Transition = EasyState::Transition;
    DefineValueType<Transition>("EasyState.Transition");
    // Transition is described member by member here, after its value type is defined, pairing each
    // member's name with its pointer. Renaming a member in the struct leaves the quoted name as it
    // was.
    AddValueStruct(TypeOf<Transition>(), {StructMemberOf("Trigger", &Transition::Trigger),
                                          StructMemberOf("State", &Transition::State)});
    DefineType<EasyState>("EasyState");
    // Each instantiation of a template is a type of its own, so this one is registered with its
    // arguments spelled out in the name. Another trigger type would need its own entry.
    DefineType<FsaComponent<EasyTrigger, EasyStateBase>>("FsaComponent<EasyTrigger, EasyStateBase>");
    DefineType<EasyFsa>("EasyFsa");

    DefineInterface<IStateBehaviour>("IStateBehaviour");
    DefineType<EasyStateBehaviour>("EasyStateBehaviour");
    DefineInterface<ITransitionListener>("ITransitionListener");
    DefineType<EasyTransitionListener>("EasyTransitionListener");
    DefineType<EasyFsaTerminalStopper>("EasyFsaTerminalStopper");
    DefineType<EasyFsaBehaviourUpdater>("EasyFsaBehaviourUpdater");
    DefineEnum<EasyStateOnlyObject::Mode>("EasyStateOnlyObject.Mode", {{"Active", 0}, {"Inactive", 1}});
    DefineType<EasyStateOnlyObject>("EasyStateOnlyObject");
    DefineType<FsaLoggingComponent<EasyTrigger, EasyFsa>>("FsaLoggingComponent<EasyTrigger, EasyFsa>");
    DefineType<EasyFsaLogger>("EasyFsaLogger");
    DefineType<EasyFsaDebugger>("EasyFsaDebugger");
    DefineType<EasyStateData>("EasyStateData");

    DefineType<OnGlobalEvent_TriggerFsa>("OnGlobalEvent_TriggerFsa");
    DefineType<OnLost_TriggerFsa>("OnLost_TriggerFsa");
    DefineType<FsaAutoTrigger>("FsaAutoTrigger");
}

} // namespace rl
