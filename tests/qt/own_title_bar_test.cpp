// The title bar a window draws itself where the Wayland compositor draws
// none: the whole window keeps the stored outer size with the client area
// below the bar, the bar's buttons are named, take no focus and do what
// they say, and its face follows the application's colours.
// QUILLOP_TEST_OWN_TITLE_BAR=1 has every window case of this program run
// with the bar (tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QScrollArea>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <string>
#include <vector>

#include "forms/backend.h"
#include "forms/qt/qt_native.h"
#include "forms/qt/wayland_buffers_qt.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/wait_until.h"

namespace {

class EveryCaseWithTheBar : public testing::Environment {
public:
    void SetUp() override
    {
        if (const char* own = std::getenv("QUILLOP_TEST_OWN_TITLE_BAR"); own && std::string(own) == "1")
            wayland_buffers::SetWindowsDrawOwnTitleBars(true);
    }
};
[[maybe_unused]] testing::Environment* const everyCase = testing::AddGlobalTestEnvironment(new EveryCaseWithTheBar);

class OwnTitleBar : public MainWindowFixture {
protected:
    void SetUp() override
    {
        before_ = wayland_buffers::WindowsDrawOwnTitleBars();
        wayland_buffers::SetWindowsDrawOwnTitleBars(true);
        MainWindowFixture::SetUp();
        window = reinterpret_cast<QWidget*>(backend::FormHandle(*form));
        bar = window->findChild<QWidget*>(QStringLiteral("TitleBar"));
        ASSERT_NE(bar, nullptr);
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        wayland_buffers::SetWindowsDrawOwnTitleBars(before_);
    }

    QAbstractButton* Button(const QString& name) const
    {
        for (QAbstractButton* button : bar->findChildren<QAbstractButton*>())
            if (button->accessibleName() == name)
                return button;
        return nullptr;
    }
    // The bar's face beside the caption, as drawn now.
    int BarLightness() const { return bar->grab().toImage().pixelColor(20, bar->height() / 2).lightness(); }

    QWidget* window = nullptr;
    QWidget* bar = nullptr;

private:
    bool before_ = false;
};

TEST_F(OwnTitleBar, TheWholeWindowHasTheStoredOuterSizeAndTheClientAreaIsBelowTheBar)
{
    // (The stored outer size itself, 892x594, is the real program's on
    // Wayland: program_on_wayland.sh; the offscreen screen is smaller.)
    const QRect client = window->contentsRect();
    EXPECT_EQ(window->size() - client.size(), QSize(2 * 3, 3 + 27 + 3));
    EXPECT_GE(client.top(), bar->geometry().bottom() + 1);
    EXPECT_EQ(backend::FormClientRect(*form).Height, client.height());
    // The docked strip along the client area's bottom, the scrolled controls
    // above it, nothing under the bar.
    const QRect strip = form->StaticText1->Native()->widget->geometry();
    EXPECT_EQ(strip.bottom(), client.bottom());
    EXPECT_EQ(strip.left(), client.left());
    EXPECT_EQ(strip.width(), client.width());
    const QRect scrolled = window->findChild<QScrollArea*>()->geometry();
    EXPECT_EQ(scrolled.top(), client.top());
    EXPECT_EQ(scrolled.bottom() + 1, strip.top());
}

TEST_F(OwnTitleBar, ItsButtonsAreNamedAndTakeNoFocus)
{
    std::vector<std::string> names;
    for (QAbstractButton* button : bar->findChildren<QAbstractButton*>()) {
        names.push_back(button->accessibleName().toStdString());
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << names.back();
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Minimise", "Maximise", "Close"}));
    EXPECT_EQ(bar->focusPolicy(), Qt::NoFocus);
    // The form is still the window to assistive technology, the bar read
    // first, as it stands.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(window);
    EXPECT_EQ(accessible->role(), QAccessible::Window);
    ASSERT_GT(accessible->childCount(), 0);
    EXPECT_EQ(accessible->child(0)->object(), bar);
}

TEST_F(OwnTitleBar, MaximiseMaximisesAndThenRestores)
{
    QTest::mouseClick(Button(QStringLiteral("Maximise")), Qt::LeftButton);
    ASSERT_TRUE(driver::WaitUntil([&] { return window->isMaximized(); }, "the window to be maximised"));
    ASSERT_NE(Button(QStringLiteral("Restore")), nullptr);
    QTest::mouseClick(Button(QStringLiteral("Restore")), Qt::LeftButton);
    ASSERT_TRUE(driver::WaitUntil([&] { return !window->isMaximized(); }, "the window to be restored"));
    EXPECT_NE(Button(QStringLiteral("Maximise")), nullptr);
}

TEST_F(OwnTitleBar, ADoubleClickOnTheBarMaximises)
{
    QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(40, bar->height() / 2));
    EXPECT_TRUE(driver::WaitUntil([&] { return window->isMaximized(); }, "the window to be maximised"));
}

TEST_F(OwnTitleBar, MinimiseMinimises)
{
    QTest::mouseClick(Button(QStringLiteral("Minimise")), Qt::LeftButton);
    EXPECT_TRUE(driver::WaitUntil([&] { return window->isMinimized(); }, "the window to be minimised"));
}

TEST_F(OwnTitleBar, CloseClosesTheWindowAsTheWindowManagerWould)
{
    QTest::mouseClick(Button(QStringLiteral("Close")), Qt::LeftButton);
    EXPECT_TRUE(driver::WaitUntil([&] { return !backend::FormVisible(*form); }, "the window to close"));
}

TEST_F(OwnTitleBar, FollowsTheApplicationsColours)
{
    const QPalette light = QApplication::palette();
    EXPECT_GT(BarLightness(), 150);
    QPalette dark(QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, Qt::white);
    QApplication::setPalette(dark);
    const int shown = BarLightness();
    QApplication::setPalette(light);
    EXPECT_LT(shown, 100);
}

} // namespace
