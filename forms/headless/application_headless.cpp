// The application and the screen, with no window system: nothing to set up,
// no events to wait for, and a screen of fixed size and resolution.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "forms/caption_text.h"
#include "forms/headless/headless_native.h"

namespace headless {

int EmPixels(const TFont& font)
{
    if (font.Height < 0)
        return -font.Height;
    // A positive height is the cell height, ascent and descent together.
    return std::max(1, static_cast<int>(std::lround(font.Height * 2048.0 / (1854 + 434))));
}

int TextWidth(const TFont& font, const std::string& text)
{
    int characters = 0;
    for (const char c : text)
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return (characters * EmPixels(font) + 1) / 2;
}

} // namespace headless

namespace backend {

void InitializeApplication() {}
void FinalizeApplication() {}

// Nothing comes from outside to handle: with its main form closed, or with
// nothing but a program's own calls to wait for, the loop has nothing to do.
bool RunMessageLoop() { return true; }

void ShowErrorMessage(const std::string& message) { std::fprintf(stderr, "Quillop: %s\n", message.c_str()); }

int StartupShowCommand() { return -1; }

int ScreenPixelsPerInch()
{
    const char* dpi = std::getenv("QUILLOP_HEADLESS_DPI");
    const int value = dpi ? std::atoi(dpi) : 0;
    return value > 0 ? value : 96;
}

// Arial's ascent (1854 of 2048 units) and descent (434), each rounded.
int MeasureTextHeight(const TFont& font)
{
    const int em = headless::EmPixels(font);
    return static_cast<int>(std::lround(em * 1854 / 2048.0) + std::lround(em * 434 / 2048.0));
}

// The default light desktop's colours.
TRgb SystemColor(TColor color)
{
    switch (SystemColorIndex(color)) {
    case 5: return {255, 255, 255};   // window
    case 8: return {0, 0, 0};         // window text
    case 15: return {240, 240, 240};  // button face
    case 18: return {0, 0, 0};        // button text
    case 26: return {0, 102, 204};    // links
    default: return {240, 240, 240};
    }
}

int BorderHeight() { return 1; }

int DoubleClickTime() { return 500; } // the usual desktop default

} // namespace backend
