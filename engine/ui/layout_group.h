#pragma once
// Layout groups: on an element, they place its children (each active child with a RectTransform, in
// sibling order) instead of the children's anchors.
//
//     {"type": "VerticalLayoutGroup", "fields": {"_padding": [10, 10, 20, 20], "_spacing": 8,
//         "_childAlignment": "UpperCenter", "_controlChildWidth": true, "_controlChildHeight": false}}
//     {"type": "GridLayoutGroup", "fields": {"_cellSize": [120, 120], "_spacing": [8, 8],
//         "_columns": 4, "_childAlignment": "MiddleCenter"}}
//
// `_padding` is [left, right, top, bottom], in canvas units. A horizontal group puts the children
// left to right (a vertical one top to bottom) with `_spacing` between them; a child keeps its own
// size (sizeDelta) unless the group controls that side: then the children share the space along the
// group's axis equally, and across it each takes the whole. What is left over is shared by the child
// alignment. A grid fills rows of `_columns` cells (0: as many as fit) from the top-left, each child
// the cell's size. Sizes and spacing are never negative.

#include "engine/core/type_builder.h"
#include "engine/scene/component.h"
#include "engine/ui/ui_rect.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

namespace rl::ui {

class RectTransform;

enum class ChildAlignment : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class LayoutGroup : public Component {
public:
    glm::vec4 Padding() const { return _padding; }
    ChildAlignment GetChildAlignment() const { return _childAlignment; }
    // ArgumentError for a negative side.
    void SetPadding(glm::vec4 padding);
    void SetChildAlignment(ChildAlignment alignment);

    // The children's rectangles in the parent's frame (`parent` is its LocalRect), one for each of
    // `childSizes` (their own sizes), in order.
    virtual void Arrange(const Rect& parent, std::span<const glm::vec2> childSizes,
                         std::vector<Rect>& out) const = 0;

    static void Reflect(TypeBuilder<LayoutGroup>& t);

protected:
    LayoutGroup() = default;
    void OnEnable() override;
    void OnDisable() override;
    void MarkLayoutDirty();
    // The padded area, and where a block of `size` sits in it by the alignment.
    Rect Inner(const Rect& parent) const;
    glm::vec2 Aligned(const Rect& inner, glm::vec2 size) const;
    void CheckPadding(std::vector<ContentProblem>& problems) const;

private:
    glm::vec4 _padding{0.0f};
    ChildAlignment _childAlignment = ChildAlignment::UpperLeft;
};

// The horizontal and vertical groups: one axis, the other across it.
class LinearLayoutGroup : public LayoutGroup {
public:
    float Spacing() const { return _spacing; }
    bool ControlChildWidth() const { return _controlChildWidth; }
    bool ControlChildHeight() const { return _controlChildHeight; }
    // ArgumentError below 0.
    void SetSpacing(float spacing);
    void SetControlChildSize(bool width, bool height);

    void Arrange(const Rect& parent, std::span<const glm::vec2> childSizes,
                 std::vector<Rect>& out) const override;

    static void Reflect(TypeBuilder<LinearLayoutGroup>& t);
    void CheckLoaded(std::vector<ContentProblem>& problems);

protected:
    explicit LinearLayoutGroup(bool vertical)
        : _vertical(vertical) {}

private:
    bool _vertical;
    float _spacing = 0.0f;
    bool _controlChildWidth = false;
    bool _controlChildHeight = false;
    mutable std::vector<glm::vec2> _sizes; // Arrange's, kept so that a layout allocates nothing
};

class HorizontalLayoutGroup final : public LinearLayoutGroup {
public:
    HorizontalLayoutGroup()
        : LinearLayoutGroup(false) {}
    static void Reflect(TypeBuilder<HorizontalLayoutGroup>& t) { t.Base<LinearLayoutGroup>(); }
};

class VerticalLayoutGroup final : public LinearLayoutGroup {
public:
    VerticalLayoutGroup()
        : LinearLayoutGroup(true) {}
    static void Reflect(TypeBuilder<VerticalLayoutGroup>& t) { t.Base<LinearLayoutGroup>(); }
};

class GridLayoutGroup final : public LayoutGroup {
public:
    glm::vec2 CellSize() const { return _cellSize; }
    glm::vec2 Spacing() const { return _spacing; }
    int Columns() const { return _columns; }
    // ArgumentError for a negative side, or a negative column count.
    void SetCellSize(glm::vec2 size);
    void SetSpacing(glm::vec2 spacing);
    void SetColumns(int columns);

    void Arrange(const Rect& parent, std::span<const glm::vec2> childSizes,
                 std::vector<Rect>& out) const override;

    static void Reflect(TypeBuilder<GridLayoutGroup>& t);
    void CheckLoaded(std::vector<ContentProblem>& problems);

private:
    glm::vec2 _cellSize{100.0f};
    glm::vec2 _spacing{0.0f};
    int _columns = 0;
};

} // namespace rl::ui
