#pragma once
// The screens' own small tweener: it moves one property between an open and a closed value.
//
// Each movement starts from wherever the property stands when it is asked for, so opening a screen
// half-way through its closing movement turns it back smoothly over the full open duration. The
// tweener keeps no clock of its own: the screen's per-frame step drives it with real frame time.
// It allocates nothing once made.

#include "game/screens/tween_data.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rl {

class IScreenTweener {
public:
    virtual ~IScreenTweener() = default;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual void CloseImmediately() = 0;
    virtual void Update(float deltaTime) = 0;
};

template <class T>
class ScreenTweener : public IScreenTweener {
public:
    TweenStateData<T> OpenData;
    TweenStateData<T> CloseData;

    ScreenTweener(T openState, T closedState)
        : OpenData(openState)
        , CloseData(closedState) {}

    // A movement is in progress.
    bool IsActive() const { return _isActive; }

    void Open() override { Start(OpenData); }
    void Close() override { Start(CloseData); }
    void CloseImmediately() override {
        _isActive = false;
        _target = Target::Closed;
        SetCurrentState(CloseData.State);
    }

    void Update(float deltaTime) override {
        if (!_isActive) return;
        _time += deltaTime;
        if (_time >= _delay) {
            // A duration of 0 (or less) jumps to the end: no 0/0 reaches the ease.
            const float progress =
                _duration > 0.0f ? std::clamp((_time - _delay) / _duration, 0.0f, 1.0f) : 1.0f;
            SetCurrentState(InterpolateValuesUnclamped(_from, _to, GetValue(_ease, progress, _overshoot)));
        }
        if (_time >= _delay + _duration) _isActive = false;
    }

    virtual T CurrentState() const = 0;
    virtual void SetCurrentState(const T& value) = 0;
    // t may lie outside 0..1 (the Back and Elastic eases overshoot).
    virtual T InterpolateValuesUnclamped(const T& a, const T& b, float t) const = 0;

    // Replaces both targets (the sizes they were computed from changed): a movement in progress
    // heads for its new target, and an idle property is put where its last movement left it.
    void SetStates(const T& openState, const T& closedState) {
        OpenData.State = openState;
        CloseData.State = closedState;
        if (_target == Target::None) return;
        _to = _target == Target::Open ? OpenData.State : CloseData.State;
        if (!_isActive) SetCurrentState(_to);
    }

private:
    void Start(const TweenStateData<T>& data) {
        _isActive = true;
        _target = &data == &OpenData ? Target::Open : Target::Closed;
        _time = 0.0f;
        std::tie(_delay, _duration, _ease, _overshoot) = data.Deconstruct();
        _to = data.State;
        _from = CurrentState();
    }

    enum class Target { None, Open, Closed }; // where the last movement went
    bool _isActive = false;
    Target _target = Target::None;
    T _from{};
    T _to{};
    float _delay = 0.0f;
    float _time = 0.0f;
    float _duration = 0.0f;
    Ease _ease = Ease::Linear;
    float _overshoot = kScreenOvershoot;
};

class FloatScreenTweener : public ScreenTweener<float> {
public:
    using ScreenTweener::ScreenTweener;
    float InterpolateValuesUnclamped(const float& a, const float& b, float t) const override {
        return a + (b - a) * t;
    }
};

class Vector3ScreenTweener : public ScreenTweener<glm::vec3> {
public:
    using ScreenTweener::ScreenTweener;
    glm::vec3 InterpolateValuesUnclamped(const glm::vec3& a, const glm::vec3& b, float t) const override {
        return a + (b - a) * t;
    }
};

// Rotations stop at their ends: an overshooting ease would turn past the target and back.
class QuaternionScreenTweener : public ScreenTweener<glm::quat> {
public:
    using ScreenTweener::ScreenTweener;
    glm::quat InterpolateValuesUnclamped(const glm::quat& a, const glm::quat& b, float t) const override;
};

} // namespace rl
