// The page's own form for a viewport narrower than the layout: the
// undocked controls one under another, in the order the layout shows them.
#pragma once

#include <vector>

#include "forms/Controls.h"

struct ColumnItem {
    TRect bounds;   // where the layout puts the control
    bool fullWidth; // takes the column's whole width (a memo)
};

// The smallest a control gets to touch, in CSS pixels (WCAG 2.2's target
// size, 2.5.8).
constexpr int kSmallestTarget = 24;
// Between the column and the viewport's edges, and between controls.
constexpr int kColumnSpacing = 8;

// Each item's place in a column `width` wide, in the items' order: the
// layout's visual order is top to bottom, then left to right (a button left
// of its memo goes above it). Every place is at least kSmallestTarget both
// ways and no wider than the column. A column shorter than `height` (a
// phone held upright) gives what is left over to its full-width items, in
// proportion to their heights, so that the screen's lower part is not left
// empty.
std::vector<TRect> StackInOneColumn(const std::vector<ColumnItem>& items, int width, int height = 0);
