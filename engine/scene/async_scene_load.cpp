/*
 * Takes scene loads from request to activation. The queue and the operations handed out share one
 * state per load: the game reads progress and gives permission through an operation, while the
 * queue moves the load on. BeginFrame turns finished preparations into builders and drops failed
 * loads; ActivateReady passes builders that are both prepared and allowed to its callback. A load
 * that has left the queue keeps its state for as long as an operation holds it.
 */
#include "engine/scene/async_scene_load.h"

#include "engine/core/log.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <utility>

namespace rl {
namespace detail {

// A prepared load may wait a long time for `allowed`. `done` covers success and failure alike; a
// non-empty `error` tells them apart.
struct SceneLoadState {
    std::string name;
    LoadHandle<SceneBuilder> preparation; // empty once prepared, or for a scene with nothing to prepare
    SceneBuilder build;                   // known once prepared
    bool prepared = false;
    bool allowed = false;
    bool done = false;
    std::string error;
};

} // namespace detail

namespace {

// The share of Progress() that preparing takes; the rest is activation.
constexpr double kPreparedProgress = 0.9;

// Ends a load for good. The message stays for Error(), but the preparation and the builder are let
// go now, since an operation the game keeps would otherwise hold on to them.
void Fail(detail::SceneLoadState& load, std::string error) {
    log::Error(nullptr, "Loading scene '{}' asynchronously failed: {}", load.name, error);
    load.error = std::move(error);
    load.done = true;
    load.preparation.Release();
    load.build = nullptr;
}

} // namespace

// [SECTION] SceneLoadOperation

detail::SceneLoadState& SceneLoadOperation::State() const {
    if (!_state) throw InvalidOperationError("The scene load operation is empty: it was never given a load.");
    return *_state;
}

const std::string& SceneLoadOperation::SceneName() const {
    return State().name;
}

double SceneLoadOperation::Progress() const {
    const detail::SceneLoadState& load = State();
    // Tested first: a load that failed was perhaps never prepared, and must still read 1 so that a
    // loop waiting on progress ends.
    if (load.done) return 1.0;
    if (load.prepared) return kPreparedProgress;
    // A preparation at 0.5 reads 0.45. An empty handle means nothing to prepare, which reads 0
    // until the next BeginFrame.
    return load.preparation.IsEmpty() ? 0.0 : kPreparedProgress * load.preparation.Progress();
}

bool SceneLoadOperation::IsDone() const {
    return State().done;
}

const std::string& SceneLoadOperation::Error() const {
    return State().error;
}

bool SceneLoadOperation::SceneActivationAllowed() const {
    return State().allowed;
}

void SceneLoadOperation::AllowSceneActivation(bool allow) {
    State().allowed = allow;
}

// [SECTION] SceneLoadQueue

SceneLoadOperation SceneLoadQueue::Add(std::string name, SceneBuilder build) {
    auto load = std::make_shared<detail::SceneLoadState>();
    load->name = std::move(name);
    load->build = std::move(build);
    _loads.push_back(load);
    return SceneLoadOperation(std::move(load));
}

SceneLoadOperation SceneLoadQueue::Add(std::string name, LoadHandle<SceneBuilder> preparation) {
    auto load = std::make_shared<detail::SceneLoadState>();
    load->name = std::move(name);
    load->preparation = std::move(preparation);
    _loads.push_back(load);
    return SceneLoadOperation(std::move(load));
}

void SceneLoadQueue::BeginFrame() {
    for (const auto& load : _loads) {
        if (load->prepared) continue;
        if (load->preparation.IsEmpty()) {
            load->prepared = true;
        } else if (!load->preparation.IsDone()) {
            continue;
        } else if (!load->preparation.Succeeded()) {
            // Fail only marks the load; the erase after the loop removes it, so the iteration
            // stays valid.
            Fail(*load, "preparing it threw: " + load->preparation.Error());
        } else if (!load->preparation.Result()) {
            Fail(*load, "its preparation made no builder");
        } else {
            load->build = load->preparation.Result();
            load->preparation.Release();
            load->prepared = true;
        }
    }
    std::erase_if(_loads, [](const auto& load) { return load->done; });
}

void SceneLoadQueue::ActivateReady(const Activate& activate) {
    // Taken out first: scenes woken by an activation may ask for further loads.
    auto isReady = [](const auto& load) { return load->prepared && load->allowed; };
    std::vector<std::shared_ptr<detail::SceneLoadState>> ready;
    std::copy_if(_loads.begin(), _loads.end(), std::back_inserter(ready), isReady);
    std::erase_if(_loads, isReady);
    for (const auto& load : ready) {
        try {
            activate(load->name, load->build);
        } catch (const std::exception& e) {
            // The load is out of the queue already, so this only records the outcome for its
            // operations, and the next ready load still gets its turn.
            Fail(*load, std::string("building it threw: ") + e.what());
            continue;
        } catch (...) {
            Fail(*load, "building it threw an exception that is not a std::exception");
            continue;
        }
        // Set only once the callback has returned; while it runs, Progress still reads 0.9.
        load->done = true;
        load->build = nullptr;
    }
}

} // namespace rl
