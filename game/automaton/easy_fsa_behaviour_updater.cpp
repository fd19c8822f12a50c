/*
 * Awake takes the automaton from the updater's own object and stores the behaviours and listeners
 * as Refs to their components. Each frame, physics step or state change then turns those Refs back
 * into interface pointers just before calling them. The subscription in OnEnable needs the _fsa
 * that Awake sets; with no EasyFsa, nothing is subscribed or driven.
 */
#include "game/automaton/easy_fsa_behaviour_updater.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace rl {
namespace {

template <class T>
std::vector<Ref<Component>> Below(const GameObject& object) {
    std::vector<Component*> found;
    object.GetComponentsInChildren(TypeOf<T>(), false, found);
    std::vector<Ref<Component>> refs;
    for (Component* component : found)
        refs.push_back(RefTo(*component));
    return refs;
}

// The cast goes sideways from Component to the interface T. A Ref that yields null fails it and is
// skipped, so the result can be shorter than the input, in the same order.
template <class T>
std::vector<T*> Live(const std::vector<Ref<Component>>& components) {
    std::vector<T*> live;
    for (const Ref<Component>& component : components)
        if (auto* part = dynamic_cast<T*>(component.Get())) live.push_back(part);
    return live;
}

} // namespace

std::vector<IStateBehaviour*> EasyFsaBehaviourUpdater::UpdatedBehaviours() const {
    return Live<IStateBehaviour>(_collected ? _behaviours : Below<IStateBehaviour>(GetGameObject()));
}

std::vector<ITransitionListener*> EasyFsaBehaviourUpdater::UpdatedStateChangeListeners() const {
    return Live<ITransitionListener>(_collected ? _listeners : Below<ITransitionListener>(GetGameObject()));
}

void EasyFsaBehaviourUpdater::Awake() {
    if (auto* fsa = GetComponent<EasyFsa>()) _fsa = RefTo(*fsa);
    _behaviours = Below<IStateBehaviour>(GetGameObject());
    _listeners = Below<ITransitionListener>(GetGameObject());
    _collected = true;
}

void EasyFsaBehaviourUpdater::OnEnable() {
    if (_fsa) _fsa->StateChanged().Add(ChangeHandler::Bind<&EasyFsaBehaviourUpdater::OnStateChanged>(*this));
}

// Binds the same method and object as OnEnable, so that Remove can match the handler added there.
void EasyFsaBehaviourUpdater::OnDisable() {
    if (_fsa)
        _fsa->StateChanged().Remove(ChangeHandler::Bind<&EasyFsaBehaviourUpdater::OnStateChanged>(*this));
}

void EasyFsaBehaviourUpdater::Update() {
    if (!Running() || !UpdateEnabled) return;
    const auto deltaTime = static_cast<float>(GetWorld().Time().deltaTime);
    for (IStateBehaviour* behaviour : Live<IStateBehaviour>(_behaviours))
        behaviour->TryInvokeUpdate(deltaTime, *_fsa);
}

void EasyFsaBehaviourUpdater::FixedUpdate() {
    if (!Running() || !FixedUpdateEnabled) return;
    const auto step = static_cast<float>(GetWorld().Time().fixedDeltaTime);
    for (IStateBehaviour* behaviour : Live<IStateBehaviour>(_behaviours))
        behaviour->TryInvokeFixedUpdate(step, *_fsa);
}

// Needs no null check on _fsa, because the handler is only added when _fsa is set.
void EasyFsaBehaviourUpdater::OnStateChanged(EasyFsaBase&, const StateChangeArgs<EasyTrigger>& change) {
    if (!StateChangeEnabled) return;
    for (ITransitionListener* listener : Live<ITransitionListener>(_listeners))
        listener->OnTransition(*_fsa, change.OldState(), change.NewState());
}

} // namespace rl
