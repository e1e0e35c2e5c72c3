// The readable-colour rule both back ends draw with: WCAG 2's contrast
// measure, and which colour a control's text takes when the layout's fixed
// colour meets a desktop colour it does not read on.
#include <gtest/gtest.h>

#include <map>

#include "forms/contrast.h"

namespace {

constexpr TRgb kBlack{0, 0, 0}, kWhite{255, 255, 255};

TEST(ContrastRatio, MeasuresAsWcagDoes)
{
    const struct {
        TRgb a, b;
        double ratio;
    } cases[] = {
        {kBlack, kWhite, 21.0},
        {kWhite, kBlack, 21.0},
        {kWhite, kWhite, 1.0},
        {{0x76, 0x76, 0x76}, kWhite, 4.54}, // the lightest grey that passes on white
        {{0x77, 0x77, 0x77}, kWhite, 4.48}, // and the next, which does not
        {{0, 0, 255}, kWhite, 8.59},
        {{255, 0, 0}, kWhite, 4.00},
        {{0, 128, 0}, kWhite, 5.14},
        {{0, 0, 255}, {0x35, 0x35, 0x35}, 1.43}, // blue on a dark button face
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.005)
            << int(c.a.red) << "," << int(c.a.green) << "," << int(c.a.blue) << " on " << int(c.b.red) << ","
            << int(c.b.green) << "," << int(c.b.blue);
    EXPECT_DOUBLE_EQ(RelativeLuminance(kBlack), 0.0);
    EXPECT_DOUBLE_EQ(RelativeLuminance(kWhite), 1.0);
}

// A desktop: what each system colour is on it.
using Desktop = std::map<TColor, TRgb>;

const Desktop kLight = {{clWindow, kWhite},       {clWindowText, kBlack}, {clBtnFace, {240, 240, 240}},
                        {clBtnText, kBlack},      {clHotLight, {0, 102, 204}}};
const Desktop kDark = {{clWindow, {0x2d, 0x2d, 0x2d}}, {clWindowText, {0xee, 0xee, 0xec}},
                       {clBtnFace, {0x35, 0x35, 0x35}}, {clBtnText, {0xee, 0xee, 0xec}},
                       {clHotLight, {0x35, 0x84, 0xe4}}};
const Desktop kDarkLightLink = {{clWindow, {0x2d, 0x2d, 0x2d}}, {clWindowText, {0xee, 0xee, 0xec}},
                                {clBtnFace, {0x35, 0x35, 0x35}}, {clBtnText, {0xee, 0xee, 0xec}},
                                {clHotLight, {0x99, 0xc1, 0xf1}}};
// Button text that reads where the window text does not.
const Desktop kOddTexts = {{clWindow, {0x20, 0x20, 0x20}}, {clWindowText, {0xf0, 0xf0, 0xf0}},
                           {clBtnFace, {0x20, 0x20, 0x20}}, {clBtnText, {0x10, 0x10, 0x60}},
                           {clHotLight, {0xff, 0xff, 0x00}}};

constexpr TColor kPaleYellow = 14548991; // 0x00DDFFFF: red 255, green 255, blue 221
constexpr TRgb kPaleYellowRgb{255, 255, 221};

struct RuleCase {
    const char* name;
    const Desktop* desktop;
    TColor text, background;
    bool link;
    TShownColors shown;
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class ReadableColorsRule : public testing::TestWithParam<RuleCase> {};

TEST_P(ReadableColorsRule, GivesTheseColours)
{
    const RuleCase& c = GetParam();
    const SystemColorLookup system = [&](TColor color) {
        EXPECT_TRUE(IsSystemColor(color)) << std::hex << color;
        return c.desktop->at(color);
    };
    const TShownColors shown = ReadableColors(c.text, c.background, c.link, system);
    EXPECT_EQ(shown, c.shown) << "text " << int(shown.text.red) << "," << int(shown.text.green) << ","
                              << int(shown.text.blue) << " on " << int(shown.background.red) << ","
                              << int(shown.background.green) << "," << int(shown.background.blue);
    if (IsSystemColor(c.text) != IsSystemColor(c.background)) {
        EXPECT_GE(ContrastRatio(shown.text, shown.background), kReadableContrast);
    }
}

const RuleCase kRuleCases[] = {
    // Nothing changes where the layout's colours read.
    {"IntroductionOnALightDesktop", &kLight, clWindowText, kPaleYellow, false, {kBlack, kPaleYellowRgb}},
    {"StripOnALightDesktop", &kLight, clBlue, clBtnFace, true, {{0, 0, 255}, {240, 240, 240}}},
    {"SystemPairOnALightDesktop", &kLight, clWindowText, clWindow, false, {kBlack, kWhite}},
    // The theme's own pair is the theme's business, and the layout's own pair the layout's.
    {"SystemPairOnADarkDesktop", &kDark, clWindowText, clWindow, false, {{0xee, 0xee, 0xec}, {0x2d, 0x2d, 0x2d}}},
    {"FixedPairThatDoesNotRead", &kDark, clBlue, clBlack, false, {{0, 0, 255}, kBlack}},
    // System text on the fixed pale yellow: the system's light text does not read.
    {"IntroductionOnADarkDesktop", &kDark, clWindowText, kPaleYellow, false, {kBlack, kPaleYellowRgb}},
    {"IntroductionTakesTheSystemsButtonText", &kOddTexts, clWindowText, kPaleYellow, false,
     {{0x10, 0x10, 0x60}, kPaleYellowRgb}},
    {"LightTextOnAFixedDarkBackground", &kLight, clWindowText, 0x202020, false, {kWhite, {0x20, 0x20, 0x20}}},
    // The strip's fixed blue on a dark button face: the desktop's link
    // colour where it reads, else white.
    {"StripOnADarkDesktop", &kDark, clBlue, clBtnFace, true, {kWhite, {0x35, 0x35, 0x35}}},
    {"StripTakesAReadableLinkColour", &kDarkLightLink, clBlue, clBtnFace, true,
     {{0x99, 0xc1, 0xf1}, {0x35, 0x35, 0x35}}},
    // Fixed text that is no link takes the theme's text for that background
    // where it reads, else black or white.
    {"FixedLabelTextFallsBackToWhite", &kOddTexts, 0x404040, clBtnFace, false,
     {kWhite, {0x20, 0x20, 0x20}}},
    {"FixedMemoTextOnADarkWindow", &kDark, 0x303030, clWindow, false, {{0xee, 0xee, 0xec}, {0x2d, 0x2d, 0x2d}}},
};
INSTANTIATE_TEST_SUITE_P(Table, ReadableColorsRule, testing::ValuesIn(kRuleCases),
                         [](const testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

} // namespace
