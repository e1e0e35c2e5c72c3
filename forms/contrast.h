// Whether text reads on its background, by the WCAG 2 measure (relative
// luminance, contrast ratio), and the colours a control is drawn with so
// that it does on any desktop theme.
#pragma once

#include <functional>

#include "forms/Graphics.h"

// 0 for black to 1 for white; sRGB channels linearised (WCAG 2.x).
double RelativeLuminance(TRgb color);
// (L1 + 0.05) / (L2 + 0.05) with L1 the lighter: 1 (the same) to 21
// (black on white), whichever way round.
double ContrastRatio(TRgb a, TRgb b);
// WCAG 2's level AA for body text.
constexpr double kReadableContrast = 4.5;

struct TShownColors {
    TRgb text, background;
    bool operator==(const TShownColors& o) const { return text == o.text && background == o.background; }
};

// What the desktop makes of a system colour (clWindowText, clHotLight...).
using SystemColorLookup = std::function<TRgb(TColor systemColor)>;

// The colours a control with these layout colours is drawn with. A layout
// fixes one colour believing the other is the light default; when the
// desktop's half of the pair is something else (a dark or high-contrast
// theme) and the two read below kReadableContrast, the text changes, never
// the background:
// - text of the system's on a fixed background: the first of the system's
//   text colours that reads there, else black or white;
// - fixed text on a background of the system's: for a link, the desktop's
//   link colour if it reads, for other text the system's text colour for
//   that background if it does; else black or white.
// Both fixed (the layout's own choice) or both the system's (the theme's
// own pair) stay as they are, as does any pair that reads.
TShownColors ReadableColors(TColor text, TColor background, bool link, const SystemColorLookup& system);
