// Colours, fonts and cursors as the stored layout names them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A colour: 0x00BBGGRR, or a system colour (clSystemColor | the system's
// colour index), resolved by the back end to what the desktop uses.
using TColor = int32_t;

constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnText = clSystemColor | 18;
// The desktop's colour for links (hot-tracked items, as Windows names it),
// which the back ends' readable-colour rule asks for; not a layout's colour.
constexpr TColor clHotLight = clSystemColor | 26;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clGreen = 0x008000;
constexpr TColor clBlue = 0xFF0000;

struct TRgb {
    uint8_t red, green, blue;
    bool operator==(const TRgb& o) const { return red == o.red && green == o.green && blue == o.blue; }
};

constexpr bool IsSystemColor(TColor color) { return (color & clSystemColor) == clSystemColor; }
constexpr int SystemColorIndex(TColor color) { return color & 0xFF; }
// A plain (non-system) colour's red, green and blue.
constexpr TRgb ColorToRgb(TColor color)
{
    return {static_cast<uint8_t>(color & 0xFF), static_cast<uint8_t>((color >> 8) & 0xFF),
            static_cast<uint8_t>((color >> 16) & 0xFF)};
}

// The colour names a layout may use, and their values.
std::optional<TColor> ColorFromName(const std::string& name);

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct TFont {
    std::string Name = "Arial";
    // Negative: the character height in pixels (the em size); positive: the
    // cell height, internal leading included.
    int Height = -11;
    TColor Color = clWindowText;
    int Charset = 1; // the system's default character set
    unsigned Style = 0; // TFontStyle bits

    bool operator==(const TFont& o) const
    {
        return Name == o.Name && Height == o.Height && Color == o.Color && Charset == o.Charset &&
               Style == o.Style;
    }
};

// Mouse pointers over a control.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crIBeam = -4;
constexpr TCursor crHandPoint = -21;
