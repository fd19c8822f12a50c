#pragma once
// Something of the interface with a transparency the screens' alpha animations move.

namespace rl {

class ITransparentElement {
public:
    virtual ~ITransparentElement() = default;
    virtual float Alpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};

} // namespace rl
