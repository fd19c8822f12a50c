#pragma once
// What catches the taps on a closing screen, so that it cannot be operated while its closing
// animation plays: active from Close until the next Open.

namespace rl {

class IRaycastBlocker {
public:
    virtual ~IRaycastBlocker() = default;
    virtual bool Active() const = 0;
    virtual void SetActive(bool active) = 0;
};

// For screens that block nothing: the flag is kept and does nothing.
class NullRaycastBlocker final : public IRaycastBlocker {
public:
    bool Active() const override { return _active; }
    void SetActive(bool active) override { _active = active; }

private:
    bool _active = false;
};

} // namespace rl
