/*
 * Computes the rectangles of a parent's children in a row, a column or a grid. Both Arrange
 * methods shrink the parent by the padding, work out the size of the whole block of children,
 * align that block in what is left, and then place the children from its top or left edge, in the
 * order given. Setters reject bad values by throwing before they store anything, while values
 * loaded from content are reported as problems instead. A changed setting marks the layout dirty,
 * and enabling or disabling a group marks the structure dirty.
 */
#include "engine/ui/layout_group.h"

#include "engine/core/errors.h"
#include "engine/ui/ui_system.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace rl::ui {
namespace {

// 0 the start (left, top), 0.5 the middle, 1 the end (right, bottom) of each axis.
glm::vec2 AlignmentFraction(ChildAlignment alignment) {
    // Relies on the enum running row by row from the top left, three to a row: index 5 gives
    // column 2 and row 1, so (1, 0.5).
    const int index = static_cast<int>(alignment);
    return {float(index % 3) * 0.5f, float(index / 3) * 0.5f};
}

void CheckNotNegative(const char* field, float value, std::vector<ContentProblem>& problems) {
    // The negated comparison also catches NaN, which a plain "less than 0" would let through. The
    // other range checks on floats here are written the same way.
    if (!(value >= 0.0f))
        problems.push_back({field, fmt::format("expected a number at least 0, found {}", value)});
}

void CheckNotNegative(const char* field, glm::vec2 value, std::vector<ContentProblem>& problems) {
    if (!(value.x >= 0.0f && value.y >= 0.0f))
        problems.push_back(
            {field, fmt::format("expected sizes at least 0, found [{}, {}]", value.x, value.y)});
}

} // namespace

void LayoutGroup::SetPadding(glm::vec4 padding) {
    if (!(padding.x >= 0 && padding.y >= 0 && padding.z >= 0 && padding.w >= 0))
        throw ArgumentError(fmt::format("SetPadding: expected every side at least 0, found [{}, {}, {}, {}].",
                                        padding.x, padding.y, padding.z, padding.w));
    _padding = padding;
    MarkLayoutDirty();
}

void LayoutGroup::SetChildAlignment(ChildAlignment alignment) {
    _childAlignment = alignment;
    MarkLayoutDirty();
}

void LayoutGroup::MarkLayoutDirty() {
    if (UiSystem* system = FindUiSystem(*this)) system->MarkLayoutDirty();
}

void LayoutGroup::OnEnable() {
    if (UiSystem* system = FindUiSystem(*this)) system->MarkStructureDirty();
}

void LayoutGroup::OnDisable() {
    if (UiSystem* system = FindUiSystem(*this)) system->MarkStructureDirty();
}

// A parent from (0, 0) to (100, 50) with padding (10, 20, 5, 15) gives (10, 15) to (80, 45).
// Nothing is clamped here: padding wider than the parent gives a negative size, which callers must
// allow for.
Rect LayoutGroup::Inner(const Rect& parent) const {
    // Padding: left, right, top, bottom; canvas units go up.
    return {{parent.min.x + _padding.x, parent.min.y + _padding.w},
            {parent.max.x - _padding.y, parent.max.y - _padding.z}};
}

// A 40 by 20 block in an inner area from (0, 0) to (100, 50), aligned top centre, has (60, 30) to
// spare and lands at (30, 30), its top edge on the area's top. A block larger than the area has
// negative spare, so it overflows on the side away from its alignment, or on both sides equally
// when centred.
glm::vec2 LayoutGroup::Aligned(const Rect& inner, glm::vec2 size) const {
    const glm::vec2 fraction = AlignmentFraction(_childAlignment);
    const glm::vec2 spare = inner.Size() - size;
    // The block's bottom-left corner: x from the left, y from the top down.
    return {inner.min.x + spare.x * fraction.x, inner.max.y - size.y - spare.y * fraction.y};
}

// The base class registers no load check of its own, so each subclass's CheckLoaded has to call
// this.
void LayoutGroup::CheckPadding(std::vector<ContentProblem>& problems) const {
    if (!(_padding.x >= 0 && _padding.y >= 0 && _padding.z >= 0 && _padding.w >= 0))
        problems.push_back({"/_padding", fmt::format("expected every side at least 0, found [{}, {}, {}, {}]",
                                                     _padding.x, _padding.y, _padding.z, _padding.w)});
}

void LayoutGroup::Reflect(TypeBuilder<LayoutGroup>& t) {
    t.Base<Component>()
        .Field("_padding", &LayoutGroup::_padding)
        .Field("_childAlignment", &LayoutGroup::_childAlignment)
        .UniquePerObject();
}

void LinearLayoutGroup::SetSpacing(float spacing) {
    if (!(spacing >= 0.0f))
        throw ArgumentError(fmt::format("SetSpacing: expected at least 0, found {}.", spacing));
    _spacing = spacing;
    MarkLayoutDirty();
}

void LinearLayoutGroup::SetControlChildSize(bool width, bool height) {
    _controlChildWidth = width;
    _controlChildHeight = height;
    MarkLayoutDirty();
}

void LinearLayoutGroup::Arrange(const Rect& parent, std::span<const glm::vec2> childSizes,
                                std::vector<Rect>& out) const {
    out.clear();
    if (childSizes.empty()) return;
    const Rect inner = Inner(parent);
    const int along = _vertical ? 1 : 0, across = 1 - along;
    const bool controlAlong = _vertical ? _controlChildHeight : _controlChildWidth;
    const bool controlAcross = _vertical ? _controlChildWidth : _controlChildHeight;
    const float n = float(childSizes.size());
    // What is left for the children once the gaps between them are taken out: 320 wide with three
    // children and a spacing of 10 leaves 300, so 100 each when the group controls that size.
    // Clamped because gaps and padding can exceed the parent.
    const float room = std::max(0.0f, inner.Size()[along] - _spacing * (n - 1.0f));
    // The working sizes live in a member so that their storage is reused between calls. It is
    // written although the method is const, so two calls on one group must not overlap.
    std::vector<glm::vec2>& sizes = _sizes;
    sizes.assign(childSizes.begin(), childSizes.end());
    float total = _spacing * (n - 1.0f);
    for (glm::vec2& size : sizes) {
        // A negative child size counts as 0, otherwise it would pull the following children
        // backwards.
        size = glm::max(size, glm::vec2(0.0f));
        if (controlAlong) size[along] = room / n;
        if (controlAcross) size[across] = std::max(0.0f, inner.Size()[across]);
        total += size[along];
    }
    // The block is as thick as its thickest child, and thinner ones are aligned within it below.
    float blockAcross = 0.0f;
    for (const glm::vec2& size : sizes)
        blockAcross = std::max(blockAcross, size[across]);
    glm::vec2 block;
    block[along] = total;
    block[across] = blockAcross;
    const glm::vec2 origin = Aligned(inner, block);
    const glm::vec2 fraction = AlignmentFraction(GetChildAlignment());
    // Along the axis: left to right, or top to bottom; across it each child aligned in the block.
    float cursor = _vertical ? origin.y + block.y : origin.x;
    for (const glm::vec2& size : sizes) {
        glm::vec2 min;
        if (_vertical) {
            // The cursor is the top edge of the next child, and a rectangle is stored from its
            // bottom, so the height comes off first. From a top of 100, heights of 30 with a
            // spacing of 10 give bottoms at 70 and 30.
            cursor -= size.y;
            min = {origin.x + (block.x - size.x) * fraction.x, cursor};
            cursor -= _spacing;
        } else {
            // The fraction counts from the top but y goes up, hence the inversion: a child 20 high
            // in a block 50 high, aligned to the top, starts 30 above the block's bottom.
            min = {cursor, origin.y + (block.y - size.y) * (1.0f - fraction.y)};
            cursor += size.x + _spacing;
        }
        out.push_back({min, min + size});
    }
}

void LinearLayoutGroup::Reflect(TypeBuilder<LinearLayoutGroup>& t) {
    t.Base<LayoutGroup>()
        .Field("_spacing", &LinearLayoutGroup::_spacing)
        .Field("_controlChildWidth", &LinearLayoutGroup::_controlChildWidth)
        .Field("_controlChildHeight", &LinearLayoutGroup::_controlChildHeight)
        .CheckLoaded(&LinearLayoutGroup::CheckLoaded);
}

void LinearLayoutGroup::CheckLoaded(std::vector<ContentProblem>& problems) {
    CheckPadding(problems);
    CheckNotNegative("/_spacing", _spacing, problems);
}

void GridLayoutGroup::SetCellSize(glm::vec2 size) {
    if (!(size.x >= 0.0f && size.y >= 0.0f))
        throw ArgumentError(
            fmt::format("SetCellSize: expected sizes at least 0, found [{}, {}].", size.x, size.y));
    _cellSize = size;
    MarkLayoutDirty();
}

void GridLayoutGroup::SetSpacing(glm::vec2 spacing) {
    if (!(spacing.x >= 0.0f && spacing.y >= 0.0f))
        throw ArgumentError(
            fmt::format("SetSpacing: expected spacing at least 0, found [{}, {}].", spacing.x, spacing.y));
    _spacing = spacing;
    MarkLayoutDirty();
}

// Zero is allowed and means as many columns as fit. Negative counts must be kept out because
// Arrange converts the value to an unsigned size.
void GridLayoutGroup::SetColumns(int columns) {
    if (columns < 0) throw ArgumentError(fmt::format("SetColumns: expected at least 0, found {}.", columns));
    _columns = columns;
    MarkLayoutDirty();
}

// Only the number of children matters here: their own sizes are ignored and each gets the cell
// size.
void GridLayoutGroup::Arrange(const Rect& parent, std::span<const glm::vec2> childSizes,
                              std::vector<Rect>& out) const {
    out.clear();
    const std::size_t count = childSizes.size();
    if (count == 0) return;
    const Rect inner = Inner(parent);
    const glm::vec2 pitch = _cellSize + _spacing;
    std::size_t columns = std::size_t(_columns);
    // One spacing is added to the width because the last column has no gap after it: 320 wide with
    // cells of 100 and a spacing of 10 gives 330 / 110 = 3. An area narrower than a cell still
    // gets one column, and a pitch of 0 puts the children in one row instead of dividing by zero.
    if (columns == 0)
        columns = pitch.x > 0.0f
                      ? std::size_t(std::max(1.0f, std::floor((inner.Size().x + _spacing.x) / pitch.x)))
                      : count;
    // Unused columns would widen the block and throw off its alignment, so two children in a
    // three-column grid are centred as two.
    columns = std::min(columns, count);
    // Rounds up, so seven children in three columns take three rows.
    const std::size_t rows = (count + columns - 1) / columns;
    const glm::vec2 block{float(columns) * pitch.x - _spacing.x, float(rows) * pitch.y - _spacing.y};
    const glm::vec2 origin = Aligned(inner, block);
    const float top = origin.y + block.y;
    for (std::size_t i = 0; i < count; ++i) {
        // Fills row by row from the top left. With three columns, child 4 is in column 1 of row 1,
        // and a short last row starts at the block's left edge whatever the alignment.
        const glm::vec2 min{origin.x + float(i % columns) * pitch.x,
                            top - float(i / columns) * pitch.y - _cellSize.y};
        out.push_back({min, min + _cellSize});
    }
}

void GridLayoutGroup::Reflect(TypeBuilder<GridLayoutGroup>& t) {
    t.Base<LayoutGroup>()
        .Field("_cellSize", &GridLayoutGroup::_cellSize)
        .Field("_spacing", &GridLayoutGroup::_spacing)
        .Field("_columns", &GridLayoutGroup::_columns)
        .CheckLoaded(&GridLayoutGroup::CheckLoaded);
}

void GridLayoutGroup::CheckLoaded(std::vector<ContentProblem>& problems) {
    CheckPadding(problems);
    CheckNotNegative("/_cellSize", _cellSize, problems);
    CheckNotNegative("/_spacing", _spacing, problems);
    if (_columns < 0)
        problems.push_back({"/_columns", fmt::format("expected at least 0, found {}", _columns)});
}

} // namespace rl::ui
