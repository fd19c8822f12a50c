#pragma once
// Something of the interface with a transparency the screens' alpha animations move.

#include "engine/core/ref.h"

namespace rl {

namespace ui {
class CanvasGroup;
class Graphic;
} // namespace ui

class ITransparentElement {
public:
    virtual ~ITransparentElement() = default;
    virtual float Alpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};

// A whole subtree's alpha.
class CanvasGroupTransparentElement final : public ITransparentElement {
public:
    explicit CanvasGroupTransparentElement(ui::CanvasGroup* canvasGroup);
    float Alpha() const override;
    void SetAlpha(float alpha) override;

private:
    Ref<ui::CanvasGroup> _canvasGroup;
};

// The alpha of one graphic's colour; its red, green and blue stay.
class GraphicTransparentElement final : public ITransparentElement {
public:
    explicit GraphicTransparentElement(ui::Graphic* graphic);
    float Alpha() const override;
    void SetAlpha(float alpha) override;

private:
    Ref<ui::Graphic> _graphic;
};

} // namespace rl
