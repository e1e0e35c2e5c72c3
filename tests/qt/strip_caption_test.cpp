// The strip shows its caption as the classic label does: an ampersand is not
// shown and underlines the character after it; "&&" shows one.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTextBlock>
#include <QTextDocument>

#include "forms/qt/qt_native.h"
#include "tests/support/main_window_fixture.h"

namespace {

struct Shown {
    QString text;
    QString underlined;
};

// What the label shows: its text, and the characters drawn underlined
// beyond the strip's own underline style.
Shown ShownBy(TStaticText& strip)
{
    auto* label = static_cast<QLabel*>(strip.Native()->widget.data());
    QTextDocument document;
    if (label->textFormat() == Qt::PlainText)
        document.setPlainText(label->text());
    else
        document.setHtml(label->text());
    Shown shown{document.toPlainText(), {}};
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().fontUnderline())
                shown.underlined += it.fragment().text();
    return shown;
}

using StripCaption = MainWindowFixture;

// Whatever the address the program was built with, the strip shows it as
// it is.
TEST_F(StripCaption, ShowsTheMakersAddressAsItIs)
{
    const QString text = ShownBy(*form->StaticText1).text;
    EXPECT_TRUE(text.endsWith(QString::fromUtf8(kMakerUrl))) << text.toStdString();
    EXPECT_TRUE(ShownBy(*form->StaticText1).underlined.isEmpty());
}

TEST_F(StripCaption, AmpersandsUnderlineTheNextLetterAndDoNotShow)
{
    const struct {
        const char* caption;
        const char* text;
        const char* underlined;
    } cases[] = {
        {"Made by &me", "Made by me", "m"},
        {"Tom && Jerry  <b>", "Tom & Jerry  <b>", ""},
        {"https://a.example/?x=1&&y=2", "https://a.example/?x=1&y=2", ""},
    };
    for (const auto& c : cases) {
        form->StaticText1->SetCaption(c.caption);
        const Shown shown = ShownBy(*form->StaticText1);
        EXPECT_EQ(shown.text.toStdString(), c.text) << c.caption;
        EXPECT_EQ(shown.underlined.toStdString(), c.underlined) << c.caption;
    }
}

} // namespace
