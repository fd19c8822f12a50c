#pragma once
// Scene loads prepared in the background and activated when the game allows it
// (World::LoadSceneAsync). A typical loading screen:
//
//     SceneLoadOperation load = world.LoadSceneAsync("Canyon");
//     while (load.Progress() < 0.9) { ShowBar(load.Progress() / 0.9); co_await NextFrame(); }
//     co_await WaitUntil([&] { return PlayerPressedContinue(); });
//     load.AllowSceneActivation(true);
//     co_await load; // never resumes: the scene it runs in is torn down
//
// The machinery here is the world's; the game only sees SceneLoadOperation.

#include "engine/core/async_load.h"
#include "engine/scene/scene.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rl {

// Runs on the worker thread and must work on its own inputs only (e.g. parse a content file).
// The builder it returns, holding what it prepared, builds the scene on the main thread.
using ScenePreparation = std::function<SceneBuilder(LoadProgress&)>;

namespace detail {
struct SceneLoadState;
}

// One asynchronous scene load; copies share it. Every accessor throws InvalidOperationError on a
// default-made one.
class SceneLoadOperation {
public:
    SceneLoadOperation() = default;

    const std::string& SceneName() const;
    // Rises to 0.9 while the scene's data is prepared, stays there while activation is held, and
    // is 1 once the scene is active (or the load failed).
    double Progress() const;
    // The scene is active, or the load failed.
    bool IsDone() const;
    // Why the load failed; empty unless it did.
    const std::string& Error() const;
    // Activation is held (false) until allowed. Once the scene is prepared and activation is
    // allowed, the scene replaces the loaded ones at the end of that frame, as a Single LoadScene.
    bool SceneActivationAllowed() const;
    void AllowSceneActivation(bool allow);

private:
    friend class SceneLoadQueue;
    explicit SceneLoadOperation(std::shared_ptr<detail::SceneLoadState> state)
        : _state(std::move(state)) {}
    detail::SceneLoadState& State() const;

    std::shared_ptr<detail::SceneLoadState> _state;
};

// The world's scene loads in progress, in request order.
class SceneLoadQueue {
public:
    using Activate = std::function<void(const std::string& name, const SceneBuilder& build)>;

    // A scene with nothing to prepare: it is prepared at the start of the next frame.
    SceneLoadOperation Add(std::string name, SceneBuilder build);
    // A scene prepared by a load whose result is its builder.
    SceneLoadOperation Add(std::string name, LoadHandle<SceneBuilder> preparation);
    // The start of a frame, after finished loads: marks what is prepared now; failures end here.
    void BeginFrame();
    // The end of a frame: every prepared load whose activation is allowed is activated, in
    // request order. What `activate` throws fails that load and is logged.
    void ActivateReady(const Activate& activate);

private:
    std::vector<std::shared_ptr<detail::SceneLoadState>> _loads;
};

} // namespace rl
