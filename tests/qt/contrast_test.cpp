// The window under each kind of desktop palette: the default light one, a
// dark one, and the two high-contrast ones. The introduction's text and the
// credit strip stay readable (WCAG 2, 4.5:1 or better) on each, the fixed
// backgrounds stay as the layout has them, and on the light palette nothing
// differs from the layout's own colours.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QPlainTextEdit>

#include "forms/contrast.h"
#include "forms/qt/qt_native.h"
#include "tests/support/main_window_fixture.h"

namespace {

TRgb Rgb(const QColor& c)
{
    return {static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue())};
}

std::string Hex(const QColor& c) { return c.name().toStdString(); }

// A desktop palette as a platform theme gives it: every field is set, over
// Qt's own palette (a light case leaves Qt's palette untouched instead).
struct Desktop {
    QRgb window, windowText, base, text, button, buttonText, link;
};

struct ThemeCase {
    const char* name;
    Desktop desktop;
    bool light; // Qt's own palette, untouched
    // What the introduction's text and the strip's text end up as; an
    // invalid colour: the palette's own text colour.
    QColor introductionText, stripText;
};

void PrintTo(const ThemeCase& c, std::ostream* os) { *os << c.name; }

QPalette PaletteFor(const Desktop& d)
{
    QPalette p = QApplication::palette();
    p.setColor(QPalette::Window, d.window);
    p.setColor(QPalette::WindowText, d.windowText);
    p.setColor(QPalette::Base, d.base);
    p.setColor(QPalette::Text, d.text);
    p.setColor(QPalette::Button, d.button);
    p.setColor(QPalette::ButtonText, d.buttonText);
    p.setColor(QPalette::Link, d.link);
    return p;
}

class Theme : public MainWindowFixture, public testing::WithParamInterface<ThemeCase> {
protected:
    void SetUp() override
    {
        saved_ = QApplication::palette();
        if (!GetParam().light)
            QApplication::setPalette(PaletteFor(GetParam().desktop));
        MainWindowFixture::SetUp();
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        QApplication::setPalette(saved_);
    }

    static QWidget* WidgetOf(TControl& control) { return control.Native()->widget; }
    // The palette the tests started with.
    const QPalette& Saved() const { return saved_; }

    // How many of the widget's drawn pixels are exactly this colour.
    static int PixelsOf(TControl& control, const QColor& color)
    {
        const QImage image = WidgetOf(control)->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += QColor(image.pixel(x, y)).rgb() == color.rgb();
        return count;
    }

    // A pixel away from the text: near the bottom left corner, inside any border.
    static QColor BackgroundPixel(TControl& control)
    {
        const QImage image = WidgetOf(control)->grab().toImage();
        return image.pixelColor(3, image.height() - 4);
    }

private:
    QPalette saved_;
};

TEST_P(Theme, TheIntroductionAndTheStripRead)
{
    const ThemeCase& c = GetParam();
    const QPalette desktop = QApplication::palette();
    const QColor introductionText = c.introductionText.isValid() ? c.introductionText : desktop.color(QPalette::Text);

    auto* introduction = static_cast<QPlainTextEdit*>(WidgetOf(*form->Memo3));
    const QColor paleYellow(255, 255, 221);
    EXPECT_EQ(Hex(introduction->palette().color(QPalette::Base)), Hex(paleYellow));
    EXPECT_EQ(Hex(introduction->palette().color(QPalette::Text)), Hex(introductionText));
    EXPECT_EQ(Hex(BackgroundPixel(*form->Memo3)), Hex(paleYellow));
    EXPECT_GT(PixelsOf(*form->Memo3, introductionText), 50) << "pixels of the introduction's text colour";

    QWidget* strip = WidgetOf(*form->StaticText1);
    EXPECT_EQ(Hex(strip->palette().color(QPalette::Window)), Hex(desktop.color(QPalette::Window)));
    EXPECT_EQ(Hex(strip->palette().color(QPalette::WindowText)), Hex(c.stripText));
    EXPECT_EQ(Hex(BackgroundPixel(*form->StaticText1)), Hex(desktop.color(QPalette::Window)));
    EXPECT_GT(PixelsOf(*form->StaticText1, c.stripText), 50) << "pixels of the strip's text colour";

    // Every memo and the strip, as drawn with their palettes.
    const struct {
        TControl* control;
        QPalette::ColorRole text, background;
    } pairs[] = {
        {form->Memo1, QPalette::Text, QPalette::Base},
        {form->Memo2, QPalette::Text, QPalette::Base},
        {form->Memo3, QPalette::Text, QPalette::Base},
        {form->StaticText1, QPalette::WindowText, QPalette::Window},
    };
    for (const auto& pair : pairs) {
        const QPalette p = WidgetOf(*pair.control)->palette();
        EXPECT_GE(ContrastRatio(Rgb(p.color(pair.text)), Rgb(p.color(pair.background))), kReadableContrast)
            << pair.control->Name << ": " << Hex(p.color(pair.text)) << " on " << Hex(p.color(pair.background));
    }
}

// A theme switched on while the window is open takes effect at once: the
// window is made under another palette (the light one, or for the light
// case a high-contrast one), then the desktop switches.
TEST_P(Theme, IsFollowedWhenSwitchedOnWhileTheWindowIsOpen)
{
    const ThemeCase& c = GetParam();
    const QPalette desktop = QApplication::palette();
    delete form;
    form = nullptr;
    const Desktop highContrast{0x000000, 0xffffff, 0x000000, 0xffffff, 0x000000, 0xffffff, 0xffff00};
    QApplication::setPalette(c.light ? PaletteFor(highContrast) : Saved());
    form = new TForm1(Application);
    driver::ShowAndActivate(*form);
    QApplication::setPalette(desktop);
    driver::Flush();

    const QColor introductionText = c.introductionText.isValid() ? c.introductionText : desktop.color(QPalette::Text);
    EXPECT_EQ(Hex(WidgetOf(*form->Memo3)->palette().color(QPalette::Text)), Hex(introductionText));
    EXPECT_EQ(Hex(WidgetOf(*form->Memo1)->palette().color(QPalette::Text)), Hex(desktop.color(QPalette::Text)));
    EXPECT_EQ(Hex(WidgetOf(*form->Memo1)->palette().color(QPalette::Base)), Hex(desktop.color(QPalette::Base)));
    QWidget* strip = WidgetOf(*form->StaticText1);
    EXPECT_EQ(Hex(strip->palette().color(QPalette::WindowText)), Hex(c.stripText));
    EXPECT_EQ(Hex(BackgroundPixel(*form->StaticText1)), Hex(desktop.color(QPalette::Window)));
    EXPECT_GT(PixelsOf(*form->StaticText1, c.stripText), 50) << "pixels of the strip's text colour";
}

const QColor kLayoutBlue(0, 0, 255);

const ThemeCase kThemes[] = {
    // The layout's colours, exactly.
    {"Light", {}, true, QColor(), kLayoutBlue},
    // GNOME's dark Adwaita as Qt's GTK theme hands it over: light text all
    // round, and a link blue that reads no better than the layout's.
    {"Dark", {0x353535, 0xeeeeec, 0x2d2d2d, 0xeeeeec, 0x353535, 0xeeeeec, 0x3584e4}, false, Qt::black, Qt::white},
    // The same with a light link colour, which then is the strip's.
    {"DarkWithALightLink", {0x353535, 0xeeeeec, 0x2d2d2d, 0xeeeeec, 0x353535, 0xeeeeec, 0x99c1f1}, false, Qt::black,
     QColor(0x99c1f1)},
    {"HighContrastBlack", {0x000000, 0xffffff, 0x000000, 0xffffff, 0x000000, 0xffffff, 0xffff00}, false, Qt::black,
     QColor(0xffff00)},
    // Black text and a white face: the layout's colours read as they are.
    {"HighContrastWhite", {0xffffff, 0x000000, 0xffffff, 0x000000, 0xffffff, 0x000000, 0x00009f}, false, QColor(),
     kLayoutBlue},
};
INSTANTIATE_TEST_SUITE_P(Palettes, Theme, testing::ValuesIn(kThemes),
                         [](const testing::TestParamInfo<ThemeCase>& info) { return std::string(info.param.name); });

} // namespace
