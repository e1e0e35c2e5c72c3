#include "forms/contrast.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double Linear(uint8_t channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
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
