/*
 * Does the part of loading that needs no template: finding a live load to share by key, recording
 * how a load ended, and turning exceptions into text. The table holds weak pointers, so it never
 * keeps a load alive by itself.
 */
#include "engine/core/async_load.h"

#include "engine/core/log.h"

namespace rl {
namespace detail {

void ThrowEmptyHandle() {
    throw InvalidOperationError("The load handle is empty: it was released, or never given a load.");
}

void LogCallbackFailure(const std::string& key, const std::exception_ptr& thrown) {
    try {
        std::rethrow_exception(thrown);
    } catch (const std::exception& e) {
        log::Error(nullptr, "A completion callback of load '{}' threw: {}", key, e.what());
    } catch (...) {
        log::Error(nullptr,
                   "A completion callback of load '{}' threw an exception that is not a std::exception", key);
    }
}

} // namespace detail

std::shared_ptr<detail::LoadStateBase> AsyncLoader::FindAlive(const std::string& key, TypeId type) {
    // Loads nobody holds any more leave the table here; a weak entry would keep their memory.
    std::erase_if(_loads, [](const auto& entry) { return entry.second.expired(); });
    auto it = _loads.find(key);
    if (it == _loads.end()) return nullptr;
    std::shared_ptr<detail::LoadStateBase> alive = it->second.lock();
    // Load casts the state to LoadState<T> with no check of its own, so a key asked for with
    // another result type has to stop here.
    if (alive->resultType != type)
        throw InvalidOperationError("Load '" + key + "' is already loading a " + alive->resultType->name +
                                    ", not a " + type->name + ".");
    return alive;
}

// LoadJob::Finish calls this before the completion callbacks, so they see the final status, and
// one that asks for a failed key again starts a new load.
void AsyncLoader::Complete(detail::LoadStateBase& state, const std::exception_ptr& thrown) {
    if (!thrown) {
        state.status = detail::LoadStateBase::Status::Succeeded;
        return;
    }
    state.status = detail::LoadStateBase::Status::Failed;
    try {
        std::rethrow_exception(thrown);
    } catch (const std::exception& e) {
        state.error = e.what();
    } catch (...) {
        state.error = "an exception that is not a std::exception";
    }
    // Comparing the pointers keeps the erase from taking another load's entry under the same key.
    if (auto it = _loads.find(state.key); it != _loads.end() && it->second.lock().get() == &state)
        _loads.erase(it);
}

} // namespace rl
