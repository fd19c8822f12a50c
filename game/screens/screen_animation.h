#pragma once
// The base of screen animations: a listener component that moves one property of its object
// between an open and a closed value as its screen opens and closes, and keeps the screen visible
// until the closing movement is over.
//
// The tweener is made on the first open or close, not in Awake: a screen's creation step closes it
// at once, before the components below it wake (or ever wake, if it stays hidden), and the open
// state taken then is the property's value as authored. A screen that starts open has no tweener
// until its first open or close: until then its animations are not awaited and frames move nothing.

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "game/screens/i_game_screen.h"
#include "game/screens/screen_tweener.h"
#include "game/screens/tween_data.h"

#include <memory>
#include <optional>
#include <vector>

namespace rl {

// TInspectorValue: the value as designers give it (Euler angles); TValue: as the tweener moves it.
template <class TInspectorValue, class TValue>
class ScreenAnimation : public Component, public IScreenListener {
public:
    bool ShouldBeAwaited() const override { return _tweener && _tweener->IsActive(); }
    void OnUpdate(IGameScreen&, float deltaTime) override {
        if (!_tweener) return;
        OnBeforeTween(*_tweener);
        _tweener->Update(deltaTime);
    }
    void OnOpened(IGameScreen&) override { Tweener().Open(); }
    void OnClosed(IGameScreen&) override { Tweener().Close(); }
    void OnClosedImmediately(IGameScreen&) override { Tweener().CloseImmediately(); }

    void CheckLoaded(std::vector<ContentProblem>& problems) {
        CheckTweenData(_openData, "/_openData", problems);
        CheckTweenData(_closeData, "/_closeData", problems);
    }

    static void Reflect(TypeBuilder<ScreenAnimation>& t) {
        t.template Base<Component>()
            .template Implements<IScreenListener>()
            .Field("_openData", &ScreenAnimation::_openData)
            .Field("_openToInitialState", &ScreenAnimation::_openToInitialState)
            .Field("_openState", &ScreenAnimation::_openState)
            .Field("_closeData", &ScreenAnimation::_closeData)
            .Field("_closedState", &ScreenAnimation::_closedState)
            .CheckLoaded(&ScreenAnimation::CheckLoaded);
    }

protected:
    virtual std::unique_ptr<ScreenTweener<TValue>> CreateTweener(std::optional<TInspectorValue> openState,
                                                                 const TInspectorValue& closedState) = 0;
    // Before each use of the tweener, for animations whose states depend on something that changes.
    virtual void OnBeforeTween(ScreenTweener<TValue>&) {}

    std::optional<TInspectorValue> OpenState() const {
        return _openToInitialState ? std::nullopt : std::optional<TInspectorValue>(_openState);
    }
    const TInspectorValue& ClosedState() const { return _closedState; }

private:
    ScreenTweener<TValue>& Tweener() {
        if (!_tweener) {
            _tweener = CreateTweener(OpenState(), _closedState);
            _openData.CopyTo(_tweener->OpenData);
            _closeData.CopyTo(_tweener->CloseData);
        }
        OnBeforeTween(*_tweener);
        return *_tweener;
    }

    TweenData _openData;
    bool _openToInitialState = true;
    TInspectorValue _openState{};
    TweenData _closeData;
    TInspectorValue _closedState{};
    std::unique_ptr<ScreenTweener<TValue>> _tweener;
};

} // namespace rl
