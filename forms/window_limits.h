// What a window system takes: coordinates in 16 bits (Windows keeps them
// so, X11 too), font heights of at most a thousand pixels.
#pragma once

#include <algorithm>
#include <climits>

constexpr int kMinCoordinate = -32768;
constexpr int kMaxCoordinate = 32767;
constexpr int kMaxFontHeight = 1000;

constexpr bool IsCoordinate(long long value) { return value >= kMinCoordinate && value <= kMaxCoordinate; }

// Edges in the coordinate range, width and height not negative.
constexpr bool FitsWindowSystem(int left, int top, int width, int height)
{
    return IsCoordinate(left) && IsCoordinate(top) && width >= 0 && height >= 0 &&
           IsCoordinate(static_cast<long long>(left) + width) && IsCoordinate(static_cast<long long>(top) + height);
}

// Negative: the character height; positive: the cell height; 0 means nothing.
constexpr bool IsFontHeight(int height) { return height != 0 && height >= -kMaxFontHeight && height <= kMaxFontHeight; }

// The rule for bounds set from code: the left or top edge is clamped into
// the coordinate range, then the width or height into what keeps the far
// edge there too (never negative).
struct ClampedSpan {
    int start, length;
};
constexpr ClampedSpan ClampSpan(int start, int length)
{
    const int s = std::clamp(start, kMinCoordinate, kMaxCoordinate);
    return {s, std::clamp(length, 0, kMaxCoordinate - s)};
}
