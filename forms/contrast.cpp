#include "forms/contrast.h"

#include <algorithm>
#include <vector>

namespace {

// x to the power 2.4 for x in (0, 1]: x squared times the fifth root of x
// squared, the root by Newton's method from above, which only ever
// decreases until it stops at the root. (std::pow would bring its tables
// into the WebAssembly: 10 KB.)
double ToThePower2Point4(double x)
{
    const double square = x * x;
    double root = 1;
    for (;;) {
        const double fourth = (root * root) * (root * root);
        const double next = (4 * root + square / fourth) / 5;
        if (!(next < root))
            return square * root;
        root = next;
    }
}

double Linear(uint8_t channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : ToThePower2Point4((c + 0.055) / 1.055);
}

bool Reads(TRgb text, TRgb background) { return ContrastRatio(text, background) >= kReadableContrast; }

// Every colour reads on one of the two (the poorer pair is at least 4.58:1).
TRgb BlackOrWhiteOn(TRgb background)
{
    const TRgb black{0, 0, 0}, white{255, 255, 255};
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

TRgb FirstThatReads(const std::vector<TColor>& candidates, TRgb background, const SystemColorLookup& system)
{
    for (const TColor candidate : candidates) {
        const TRgb rgb = system(candidate);
        if (Reads(rgb, background))
            return rgb;
    }
    return BlackOrWhiteOn(background);
}

// The text colour a theme draws on its own background colour.
TColor SystemTextFor(TColor background) { return background == clBtnFace ? clBtnText : clWindowText; }

} // namespace

double RelativeLuminance(TRgb color)
{
    return 0.2126 * Linear(color.red) + 0.7152 * Linear(color.green) + 0.0722 * Linear(color.blue);
}

double ContrastRatio(TRgb a, TRgb b)
{
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TShownColors ReadableColors(TColor text, TColor background, bool link, const SystemColorLookup& system)
{
    const auto resolve = [&](TColor color) { return IsSystemColor(color) ? system(color) : ColorToRgb(color); };
    TShownColors shown{resolve(text), resolve(background)};
    if (IsSystemColor(text) == IsSystemColor(background) || Reads(shown.text, shown.background))
        return shown;
    if (IsSystemColor(text))
        shown.text = FirstThatReads({text, clWindowText, clBtnText}, shown.background, system);
    else
        shown.text = FirstThatReads({link ? clHotLight : SystemTextFor(background)}, shown.background, system);
    return shown;
}
