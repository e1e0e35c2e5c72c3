// What the Win32 back end alone does: the EDIT control's own text, the
// native styles and colours, focus coming back on activation, the credit
// strip's shell request, and the window fitted again after a window
// manager's move.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "forms/win32/application_title.h"
#include "forms/win32/edit_text.h"
#include "tests/support/main_window_fixture.h"
#include "tests/win32/win32_driver.h"
#include "forms/win32/win32_native.h"

namespace {

HWND HwndOf(const TControl& control) { return control.Native()->hwnd; }

// The EDIT control's text exactly as it holds it.
std::wstring EditText(const TMemo& memo)
{
    const HWND edit = HwndOf(memo);
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
    return text;
}

struct ConversionCase {
    const char* name;
    std::string program;  // UTF-8, LF
    std::wstring control; // UTF-16, CRLF
};

void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

class EditConversion : public testing::TestWithParam<ConversionCase> {};

TEST_P(EditConversion, GoesBothWays)
{
    EXPECT_TRUE(ToEditText(GetParam().program) == GetParam().control) << Narrow(ToEditText(GetParam().program));
    EXPECT_EQ(FromEditText(GetParam().control), GetParam().program);
}

INSTANTIATE_TEST_SUITE_P(Texts, EditConversion,
                         testing::Values(ConversionCase{"Empty", "", L""},
                                         ConversionCase{"OneLine", "F:61  C:16\n", L"F:61  C:16\r\n"},
                                         ConversionCase{"BlankLines", "\n\na\n", L"\r\n\r\na\r\n"},
                                         ConversionCase{"NoFinalBreak", "a\nb", L"a\r\nb"},
                                         ConversionCase{"NonAscii", "20 \xC2\xB0" "C\n\xE2\x82\xAC", L"20 \u00B0C\r\n\u20AC"}),
                         [](const auto& info) { return std::string(info.param.name); });


// The application's title, which the task bar shows, from the executable's
// file name: up to the first full stop, the letters after the first in
// lower case.
struct TitleCase {
    const char* name;
    std::wstring path, title;
};

void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class ApplicationTitle : public testing::TestWithParam<TitleCase> {};

TEST_P(ApplicationTitle, ComesFromTheFileName)
{
    const std::wstring title = ApplicationTitleFor(GetParam().path);
    EXPECT_TRUE(title == GetParam().title) << Narrow(title);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ApplicationTitle,
    testing::Values(TitleCase{"AsBuilt", L"C:\\Program Files\\Quillop\\Quillop.exe", L"Quillop"},
                    TitleCase{"UpperCaseWithTwoStops", L"Z:\\tmp\\QUILLOP.TEST.EXE", L"Quillop"},
                    TitleCase{"FirstLetterKeptAsItIs", L"C:\\quillop.exe", L"quillop"},
                    TitleCase{"StopInAFolderName", L"C:\\v1.2\\QUILLOP", L"Quillop"},
                    TitleCase{"ForwardSlashes", L"Z:/home/me/QuillOp.exe", L"Quillop"},
                    TitleCase{"NoFolder", L"MIXED_Case-2.EXE", L"Mixed_case-2"},
                    TitleCase{"NonAsciiLetters", L"C:\\\u00C9T\u00C9.EXE", L"\u00C9t\u00E9"}),
    [](const auto& info) { return std::string(info.param.name); });

using Win32Window = MainWindowFixture;

TEST_F(Win32Window, MemoTextIsCrlfInTheControlAndLfInTheProgram)
{
    form->Memo2->SetText("a\nb\n");
    EXPECT_TRUE(EditText(*form->Memo2) == L"a\r\nb\r\n") << Narrow(EditText(*form->Memo2));
    form->Memo2->Lines.Add("c");
    EXPECT_TRUE(EditText(*form->Memo2) == L"a\r\nb\r\nc\r\n") << Narrow(EditText(*form->Memo2));
    EXPECT_EQ(form->Memo2->Text(), "a\nb\nc\n");
    // The caret after the appended line, counted in LF characters.
    EXPECT_EQ(form->Memo2->SelStart(), 6);
    // A selection over "b\nc" is three characters in the program, four in the control.
    SendMessageW(HwndOf(*form->Memo2), EM_SETSEL, 3, 7);
    EXPECT_EQ(form->Memo2->SelStart(), 2);
    EXPECT_EQ(form->Memo2->SelLength(), 3);
}

// The EDIT control's default limit is about 30,000 characters; every answer
// of 10,000 clicks must still be in the control itself.
TEST_F(Win32Window, TenThousandClicksLeaveEveryAnswerInTheControl)
{
    const std::wstring question = EditText(*form->Memo2);
    for (int i = 0; i < 10000; ++i)
        form->Button2->Click();
    driver::Flush();
    const std::wstring text = EditText(*form->Memo2);
    ASSERT_EQ(text.compare(0, question.size(), question), 0) << "the question changed";
    std::wstring expected = question; // which ends with a line break
    for (int i = 0; i < 10000; ++i)
        expected += L"221+779=1000 (13*17 + 41*19 = 1000)\r\n754+246=1000 (13*58 + 41*6 = 1000)\r\n";
    EXPECT_EQ(text.size(), expected.size());
    EXPECT_TRUE(text == expected) << "answers lost or reordered";
    EXPECT_GE(static_cast<DWORD>(SendMessageW(HwndOf(*form->Memo2), EM_GETLIMITTEXT, 0, 0)), 0x7FFFFFFEu);
}

TEST_F(Win32Window, ControlsHaveTheirNativeStyles)
{
    const struct {
        const char* what;
        HWND hwnd;
        LONG style, notStyle, exStyle;
    } cases[] = {
        {"form", form->Handle(), WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0,
         WS_EX_CONTROLPARENT},
        {"Button1", HwndOf(*form->Button1), BS_PUSHBUTTON | WS_TABSTOP, 0, 0},
        {"Memo1", HwndOf(*form->Memo1), ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_TABSTOP | WS_VSCROLL,
         ES_AUTOHSCROLL | WS_HSCROLL, WS_EX_CLIENTEDGE},
        {"Memo2", HwndOf(*form->Memo2), ES_MULTILINE | ES_WANTRETURN | WS_TABSTOP, ES_AUTOHSCROLL | WS_VSCROLL,
         WS_EX_CLIENTEDGE},
        {"Memo3", HwndOf(*form->Memo3), ES_MULTILINE | WS_TABSTOP, ES_AUTOHSCROLL | WS_VSCROLL, WS_EX_CLIENTEDGE},
        {"StaticText1", HwndOf(*form->StaticText1), SS_NOTIFY | SS_CENTER | SS_ENDELLIPSIS, WS_TABSTOP, 0},
    };
    for (const auto& c : cases) {
        const LONG style = GetWindowLongW(c.hwnd, GWL_STYLE), exStyle = GetWindowLongW(c.hwnd, GWL_EXSTYLE);
        EXPECT_EQ(style & c.style, c.style) << c.what << " style " << std::hex << style;
        EXPECT_EQ(style & c.notStyle, 0) << c.what << " style " << std::hex << style;
        EXPECT_EQ(exStyle & c.exStyle, c.exStyle) << c.what << " extended style " << std::hex << exStyle;
    }
    RECT outer{};
    GetWindowRect(form->Handle(), &outer);
    EXPECT_EQ(outer.right - outer.left, 892);
    EXPECT_EQ(outer.bottom - outer.top, 594);
}

// The colours as drawn: a pixel inside each control, away from its text.
TEST_F(Win32Window, ControlsAreDrawnInTheirColours)
{
    UpdateWindow(form->Handle());
    RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    driver::Flush();
    const struct {
        TControl* control;
        COLORREF expected;
    } cases[] = {
        {form->Memo3, RGB(0xFF, 0xFF, 0xDD)}, // 14548991
        {form->Memo2, GetSysColor(COLOR_WINDOW)},
        {form->StaticText1, GetSysColor(COLOR_BTNFACE)},
    };
    for (const auto& c : cases) {
        const HWND hwnd = HwndOf(*c.control);
        RECT client{};
        GetClientRect(hwnd, &client);
        const HDC dc = GetDC(hwnd);
        const COLORREF seen = GetPixel(dc, 1, client.bottom - 2);
        ReleaseDC(hwnd, dc);
        EXPECT_EQ(seen, c.expected) << c.control->Name << " shows " << std::hex << seen;
    }
    // The strip's text is blue.
    EXPECT_GT(driver::win32::PixelsOfColour(HwndOf(*form->StaticText1), RGB(0, 0, 0xFF)), 50)
        << "blue pixels in the strip";
}

TEST_F(Win32Window, HandCursorOverTheStripOnly)
{
    const HCURSOR hand = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND));
    EXPECT_TRUE(SendMessageW(form->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(HwndOf(*form->StaticText1)),
                             MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(GetCursor(), hand);
    EXPECT_FALSE(SendMessageW(form->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(HwndOf(*form->Button1)),
                              MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
}

TEST_F(Win32Window, FocusComesBackWhenTheWindowIsActivatedAgain)
{
    driver::Click(*form->Memo2);
    ASSERT_EQ(driver::Focused(*form), form->Memo2);
    const HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                                       nullptr, nullptr, nullptr, nullptr);
    SetActiveWindow(other);
    driver::Flush();
    EXPECT_EQ(driver::Focused(*form), nullptr);
    SetActiveWindow(form->Handle());
    driver::Flush();
    EXPECT_EQ(driver::Focused(*form), form->Memo2);
    DestroyWindow(other);
}

// Scrolled, the undocked controls move with the content and the strip stays.
TEST_F(Win32Window, ScrollingMovesTheContentButNotTheStrip)
{
    const TRect range = form->ScrollRange();
    driver::ResizeClient(*form, range.Width / 2, range.Height / 2);
    SendMessageW(form->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
    SendMessageW(form->Handle(), WM_HSCROLL, SB_BOTTOM, 0);
    driver::Flush();
    RECT memo{};
    GetWindowRect(HwndOf(*form->Memo2), &memo);
    MapWindowPoints(nullptr, form->Handle(), reinterpret_cast<POINT*>(&memo), 2);
    // Scrolled to the end, Memo2's right and bottom edges meet the visible area's.
    EXPECT_EQ(memo.right, form->ClientWidth());
    EXPECT_EQ(memo.bottom, form->ClientHeight() - form->StaticText1->BoundsRect().Height);
    EXPECT_EQ(driver::NativeBounds(*form->Memo2), form->Memo2->BoundsRect());
    const int strip = form->StaticText1->BoundsRect().Height;
    EXPECT_EQ(driver::NativeBounds(*form->StaticText1),
              (TRect{0, form->ClientHeight() - strip, form->ClientWidth(), strip}));
}

// The strip asks the shell to open the maker's page (under Wine that starts
// winebrowser); the window itself stays as it was and keeps answering.
TEST_F(Win32Window, StripClickLeavesTheWindowAsItWas)
{
    const std::vector<std::string> before = {form->Memo1->Text(), form->Memo2->Text(), form->Memo3->Text()};
    TControl* focused = driver::Focused(*form);
    driver::Click(*form->StaticText1);
    driver::Flush();
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(driver::WindowTitle(*form), "Quillop - \"Quillop\"");
    EXPECT_EQ((std::vector<std::string>{form->Memo1->Text(), form->Memo2->Text(), form->Memo3->Text()}), before);
    EXPECT_EQ(driver::Focused(*form), focused) << "the strip took the focus";
    DWORD_PTR result = 0;
    EXPECT_TRUE(SendMessageTimeoutW(form->Handle(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result));
    driver::Click(*form->Button1);
    EXPECT_EQ(form->Memo1->Lines.Count(), 5) << form->Memo1->Text();
}


// Keys and mouse beyond the shared driver's, through the program's loop.
namespace input = driver::win32;

// Where each control is reached by Tab from Button1, where the focus starts.
struct TabStopCase {
    const char* name;
    int tabs;
};

void PrintTo(const TabStopCase& c, std::ostream* os) { *os << c.name; }

TControl* TabTo(TForm1& form, int tabs)
{
    for (int i = 0; i < tabs; ++i)
        driver::PressKey(form, driver::Key::Tab);
    return driver::Focused(form);
}

bool QuitRequested()
{
    MSG msg;
    return PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

class EscapeKey : public MainWindowFixture, public testing::WithParamInterface<TabStopCase> {};

// Escape is no command here: in a memo it neither closes the window (the
// EDIT control's own reaction inside a dialog) nor types anything, and on a
// button the dialog manager's cancel command is ignored.
TEST_P(EscapeKey, DoesNothing)
{
    TControl* focused = TabTo(*form, GetParam().tabs);
    ASSERT_NE(focused, nullptr);
    const std::vector<std::string> texts = {form->Memo1->Text(), form->Memo2->Text(), form->Memo3->Text()};
    input::PressVirtualKey(*form, VK_ESCAPE);
    driver::Flush();
    EXPECT_FALSE(QuitRequested()) << "Escape in " << focused->Name << " ended the program";
    EXPECT_TRUE(form->Visible()) << "Escape in " << focused->Name << " closed the window";
    EXPECT_EQ(driver::Focused(*form), focused);
    EXPECT_EQ((std::vector<std::string>{form->Memo1->Text(), form->Memo2->Text(), form->Memo3->Text()}), texts);
}

const TabStopCase kTabStops[] = {{"Button1", 0}, {"Memo1", 1}, {"Memo2", 2}, {"Button2", 3}, {"Memo3", 4}};

INSTANTIATE_TEST_SUITE_P(EveryTabStop, EscapeKey, testing::ValuesIn(kTabStops),
                         [](const auto& info) { return std::string(info.param.name); });

class TabIntoMemo : public MainWindowFixture, public testing::WithParamInterface<TabStopCase> {
protected:
    TMemo* Memo() const
    {
        return std::string(GetParam().name) == "Memo1" ? form->Memo1
               : std::string(GetParam().name) == "Memo2" ? form->Memo2
                                                         : form->Memo3;
    }
};

// Entering a memo with Tab selects nothing: the caret is where it was, at
// the start the first time, and typing inserts there.
TEST_P(TabIntoMemo, SelectsNothingAndTypingInsertsAtTheCaret)
{
    TMemo* memo = Memo();
    const std::string before = memo->Text();
    ASSERT_EQ(TabTo(*form, GetParam().tabs), memo);
    EXPECT_EQ(memo->SelStart(), 0);
    EXPECT_EQ(memo->SelLength(), 0);
    driver::Type(*form, "hello");
    EXPECT_EQ(memo->Text(), "hello" + before);
}

// Leaving with Tab and coming back with Shift+Tab finds the caret where the
// user left it.
TEST_P(TabIntoMemo, KeepsTheCaretWhereItWas)
{
    TMemo* memo = Memo();
    driver::Click(*memo); // the caret goes where the click was, inside the text
    const int caret = memo->SelStart();
    ASSERT_GT(caret, 0);
    driver::PressKey(*form, driver::Key::Tab);
    ASSERT_NE(driver::Focused(*form), memo);
    driver::PressKey(*form, driver::Key::BackTab);
    ASSERT_EQ(driver::Focused(*form), memo);
    EXPECT_EQ(memo->SelStart(), caret);
    EXPECT_EQ(memo->SelLength(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryMemo, TabIntoMemo,
                         testing::Values(TabStopCase{"Memo1", 1}, TabStopCase{"Memo2", 2}, TabStopCase{"Memo3", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// The docked strip is drawn over the scrolled content, whatever lies under
// it: a point anywhere in it belongs to the strip, and its text shows.
TEST_F(Win32Window, TheStripStaysOnTopOfTheScrolledControls)
{
    const HWND strip = HwndOf(*form->StaticText1);
    const auto bluePixels = [&] {
        RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        driver::Flush();
        return driver::win32::PixelsOfColour(strip, RGB(0, 0, 0xFF));
    };
    const int unscrolled = bluePixels();
    ASSERT_GT(unscrolled, 50);
    const struct {
        int width, height, scrollTo;
    } cases[] = {{600, 300, SB_TOP}, {600, 300, SB_BOTTOM}, {400, 200, SB_TOP}, {892, 340, SB_TOP}};
    for (const auto& c : cases) {
        driver::ResizeClient(*form, c.width, c.height);
        SendMessageW(form->Handle(), WM_VSCROLL, c.scrollTo, 0);
        driver::Flush();
        const TRect at = driver::NativeBounds(*form->StaticText1);
        ASSERT_EQ(at.Bottom(), c.height);
        for (int x = 1; x < c.width; x += 7) {
            const POINT point{x, at.Top + at.Height / 2};
            const HWND hit = ChildWindowFromPointEx(form->Handle(), point, CWP_SKIPINVISIBLE);
            ASSERT_EQ(hit, strip) << c.width << "x" << c.height << ": at " << x << "," << point.y << " another control is on top";
        }
        // The centred caption is as wide as before, so as many pixels of it show.
        if (c.width >= 892)
            EXPECT_EQ(bluePixels(), unscrolled) << c.width << "x" << c.height;
        else
            EXPECT_GT(bluePixels(), 50) << c.width << "x" << c.height;
    }
}

// Tab to a control out of view scrolls the form until it is in view: its
// top left corner, and all of it where it fits above the strip.
TEST_F(Win32Window, TabScrollsTheFocusedControlIntoView)
{
    const int strip = form->StaticText1->BoundsRect().Height;
    for (const SIZE size : {SIZE{300, 150}, SIZE{200, 120 + strip}}) {
        driver::ResizeClient(*form, size.cx, size.cy);
        const int viewWidth = form->ClientWidth(), viewHeight = form->ClientHeight() - strip;
        for (const driver::Key key : {driver::Key::Tab, driver::Key::BackTab}) {
            for (int i = 0; i < 6; ++i) {
                driver::PressKey(*form, key);
                TControl* focused = driver::Focused(*form);
                ASSERT_NE(focused, nullptr);
                RECT r{};
                GetWindowRect(HwndOf(*focused), &r);
                MapWindowPoints(nullptr, form->Handle(), reinterpret_cast<POINT*>(&r), 2);
                const bool inView = r.left >= 0 && r.top >= 0 && (r.right <= viewWidth || r.left == 0) &&
                                    (r.bottom <= viewHeight || r.top == 0);
                EXPECT_TRUE(inView) << focused->Name << " at " << r.left << "," << r.top << "-" << r.right << ","
                                    << r.bottom << " in a view of " << viewWidth << "x" << viewHeight;
            }
        }
    }
}

// Clicking the strip opens the maker's page once per click, and a click is
// a press and a release over the strip: nothing happens on the press alone,
// a drag off the strip cancels, and a double-click opens the page once.
struct StripMouseCase {
    const char* name;
    struct Step {
        UINT message;
        bool inside; // over the strip, or well above it
        WPARAM buttons;
        int clicksAfter;
    };
    std::vector<Step> steps;
};

void PrintTo(const StripMouseCase& c, std::ostream* os) { *os << c.name; }

class StripMouse : public MainWindowFixture, public testing::WithParamInterface<StripMouseCase> {};

TEST_P(StripMouse, ClicksOnReleaseOverTheStripOnly)
{
    int clicks = 0;
    form->StaticText1->OnClick = [&](TObject*) { ++clicks; };
    const TRect strip = driver::NativeBounds(*form->StaticText1);
    int step = 0;
    for (const auto& s : GetParam().steps) {
        const int y = s.inside ? strip.Height / 2 : -strip.Height * 3;
        input::Mouse(*form->StaticText1, s.message, strip.Width / 2, y, s.buttons);
        EXPECT_EQ(clicks, s.clicksAfter) << "after step " << step;
        ++step;
    }
    EXPECT_EQ(driver::Focused(*form), form->Button1) << "the strip took the focus";
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, StripMouse,
    testing::Values(
        StripMouseCase{"PressAndRelease",
                       {{WM_MOUSEMOVE, true, 0, 0}, {WM_LBUTTONDOWN, true, MK_LBUTTON, 0}, {WM_LBUTTONUP, true, 0, 1}}},
        StripMouseCase{"DraggedOff",
                       {{WM_LBUTTONDOWN, true, MK_LBUTTON, 0}, {WM_MOUSEMOVE, false, MK_LBUTTON, 0},
                        {WM_LBUTTONUP, false, 0, 0}}},
        StripMouseCase{"DraggedOffAndBack",
                       {{WM_LBUTTONDOWN, true, MK_LBUTTON, 0}, {WM_MOUSEMOVE, false, MK_LBUTTON, 0},
                        {WM_MOUSEMOVE, true, MK_LBUTTON, 0}, {WM_LBUTTONUP, true, 0, 1}}},
        StripMouseCase{"ReleasedOverTheStripAfterAPressElsewhere", {{WM_LBUTTONUP, true, 0, 0}}},
        StripMouseCase{"DoubleClick",
                       {{WM_LBUTTONDOWN, true, MK_LBUTTON, 0}, {WM_LBUTTONUP, true, 0, 1},
                        {WM_LBUTTONDBLCLK, true, MK_LBUTTON, 1}, {WM_LBUTTONUP, true, 0, 1}}},
        StripMouseCase{"TwoClicks",
                       {{WM_LBUTTONDOWN, true, MK_LBUTTON, 0}, {WM_LBUTTONUP, true, 0, 1},
                        {WM_LBUTTONDOWN, true, MK_LBUTTON, 1}, {WM_LBUTTONUP, true, 0, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A handler's exception reaches the application's OnException through
// every way the window system calls in, and the program goes on.
struct ThrowingPath {
    const char* name;
    void (*act)(TForm1& form);
};

void PrintTo(const ThrowingPath& c, std::ostream* os) { *os << c.name; }

class HandlerException : public MainWindowFixture, public testing::WithParamInterface<ThrowingPath> {
protected:
    void TearDown() override
    {
        Application->OnException = nullptr;
        MainWindowFixture::TearDown();
    }
};

TEST_P(HandlerException, GoesToOnExceptionAndTheProgramGoesOn)
{
    std::vector<std::string> reported;
    Application->OnException = [&](TObject* sender, const std::exception& error) {
        const auto* component = dynamic_cast<TComponent*>(sender);
        reported.push_back((component ? component->Name : std::string("?")) + ": " + error.what());
    };
    const auto fail = [](TObject*) { throw std::runtime_error("no answer today"); };
    form->Button1->OnClick = fail;
    form->StaticText1->OnClick = fail;
    GetParam().act(*form);
    driver::Flush();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("no answer today"), std::string::npos) << reported[0];
    EXPECT_TRUE(form->Visible());
    driver::Click(*form->Button2);
    EXPECT_EQ(form->Memo2->Lines.Count(), 8) << "the program stopped answering";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, HandlerException,
    testing::Values(ThrowingPath{"ClickOnAButton", [](TForm1& f) { driver::Click(*f.Button1); }},
                    ThrowingPath{"SpaceOnAButton", [](TForm1& f) { driver::PressKey(f, driver::Key::Space); }},
                    ThrowingPath{"ClickOnTheStrip", [](TForm1& f) { driver::Click(*f.StaticText1); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The forms belong to a window of the application's own: hidden from view
// (it has no size), titled with the application's title, it carries the
// task bar button, which a form owned by it does not get.
TEST_F(Win32Window, TheApplicationWindowOwnsTheForm)
{
    const HWND application = GetWindow(form->Handle(), GW_OWNER);
    ASSERT_NE(application, nullptr) << "the form has no owner, so the task bar shows its caption";
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring title(64, L'\0');
    title.resize(static_cast<size_t>(GetWindowTextW(application, title.data(), static_cast<int>(title.size()))));
    EXPECT_EQ(Narrow(title), "win32_window_test"); // the first letter as the file name has it
    EXPECT_TRUE(title == ApplicationTitleFor(path));
    EXPECT_TRUE(IsWindowVisible(application));
    EXPECT_EQ(GetWindow(application, GW_OWNER), nullptr);
    EXPECT_EQ(GetWindowLongW(application, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
    EXPECT_EQ(GetWindowLongW(form->Handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
    RECT r{};
    GetWindowRect(application, &r);
    EXPECT_TRUE(IsRectEmpty(&r)) << r.right - r.left << "x" << r.bottom - r.top;
    EXPECT_EQ(driver::WindowTitle(*form), "Quillop - \"Quillop\"");
}

// The form's minimise button minimises the whole application to its task
// bar button; restoring the application brings the form back as it was.
TEST_F(Win32Window, MinimisingTheFormMinimisesTheApplication)
{
    driver::Click(*form->Memo2);
    const HWND application = GetWindow(form->Handle(), GW_OWNER);
    ASSERT_NE(application, nullptr);
    SendMessageW(form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    driver::Flush();
    EXPECT_TRUE(IsIconic(application));
    EXPECT_FALSE(IsIconic(form->Handle())) << "the form went to the desktop's corner, not the task bar";
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
    SendMessageW(application, WM_SYSCOMMAND, SC_RESTORE, 0);
    for (int i = 0; i < 200 && driver::Focused(*form) != form->Memo2; ++i) {
        driver::Flush();
        Sleep(10);
    }
    EXPECT_FALSE(IsIconic(application));
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
    EXPECT_EQ(driver::Focused(*form), form->Memo2);
}

// The strip's caption is centred, so when the window gets wider or
// narrower the whole strip is drawn again, not only the part it gained: the
// caption moves to the new middle and leaves no copy at the old one.
TEST_F(Win32Window, ResizingRedrawsTheStripCentred)
{
    const HWND strip = HwndOf(*form->StaticText1);
    // The columns of the strip that hold any of its blue text, as drawn now.
    const auto blueSpan = [strip] {
        RECT r{};
        GetClientRect(strip, &r);
        const HDC dc = GetDC(strip);
        int left = r.right, right = -1;
        for (int y = 0; y < r.bottom; ++y)
            for (int x = 0; x < r.right; ++x)
                if (GetPixel(dc, x, y) == RGB(0, 0, 255)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ReleaseDC(strip, dc);
        return std::pair{left, right};
    };
    RECT client{};
    GetClientRect(form->Handle(), &client);
    const auto [startLeft, startRight] = blueSpan();
    ASSERT_LT(startLeft, startRight) << "no blue text in the strip";
    for (const int width : {static_cast<int>(client.right) - 200, static_cast<int>(client.right) + 150}) {
        driver::ResizeClient(*form, width, client.bottom);
        RECT now{};
        GetClientRect(strip, &now);
        const auto [left, right] = blueSpan();
        EXPECT_EQ(right - left, startRight - startLeft) << "at a width of " << width << ": the caption is drawn from "
                                                        << left << " to " << right;
        EXPECT_LE(std::abs((left + right) / 2 - static_cast<int>(now.right) / 2), 1)
            << "at a width of " << width << ": the caption is drawn from " << left << " to " << right << " in a strip "
            << now.right << " wide";
    }
}

// A window manager whose frame is taller than Wine's moves a window cut to
// the work area's height straight down, to keep its title bar in the work
// area; the window is then fitted again, once, by the amount it lies below.
// What else moves or sizes it is left alone, and so is a window that fits.
struct ManagerMoveCase {
    const char* name;
    int workAreaHeight;
    struct Change {
        int dx, dy, dheight;
    };
    std::vector<Change> changes; // one after another, as the window manager makes them
    int shortenedBy;             // than after the last change
};

void PrintTo(const ManagerMoveCase& c, std::ostream* os) { *os << c.name; }

class ManagerMove : public testing::TestWithParam<ManagerMoveCase> {
protected:
    // The work area is this process's own (Wine keeps a set one per process).
    void SetUp() override
    {
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &screenArea_, 0);
        RECT area = screenArea_;
        area.bottom = area.top + GetParam().workAreaHeight;
        ASSERT_TRUE(SystemParametersInfoW(SPI_SETWORKAREA, 0, &area, 0));
        form = new TForm1(Application);
        driver::ShowAndActivate(*form);
    }
    void TearDown() override
    {
        delete form;
        SystemParametersInfoW(SPI_SETWORKAREA, 0, &screenArea_, 0);
    }

    TForm1* form = nullptr;

private:
    RECT screenArea_{};
};

TEST_P(ManagerMove, FitsTheWindowAgainOnlyAfterAMoveStraightDown)
{
    const HWND hwnd = form->Handle();
    RECT made{};
    for (const auto& change : GetParam().changes) {
        GetWindowRect(hwnd, &made);
        OffsetRect(&made, change.dx, change.dy);
        made.bottom += change.dheight;
        SetWindowPos(hwnd, nullptr, made.left, made.top, made.right - made.left, made.bottom - made.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        driver::Flush(); // the fit is posted
    }
    RECT wanted = made;
    wanted.bottom -= GetParam().shortenedBy;
    RECT now{};
    GetWindowRect(hwnd, &now);
    EXPECT_TRUE(EqualRect(&now, &wanted)) << "the window is " << now.left << "," << now.top << "-" << now.right << ","
                                          << now.bottom << ", not " << wanted.left << "," << wanted.top << "-"
                                          << wanted.right << "," << wanted.bottom;
}

INSTANTIATE_TEST_SUITE_P(
    WindowManager, ManagerMove,
    testing::Values(
        // Cut to 500 pixels, moved down 6: its bottom goes back to the work area's.
        ManagerMoveCase{"StraightDown", 500, {{0, 6, 0}}, 6},
        ManagerMoveCase{"DownAndAside", 500, {{10, 6, 0}}, 0},
        ManagerMoveCase{"Up", 500, {{0, -1, 0}}, 0},
        // A window manager that fits the window itself.
        ManagerMoveCase{"DownAndShorter", 500, {{0, 6, -20}}, 0},
        // Once only: then a person may drag it where they like.
        ManagerMoveCase{"AsideThenStraightDown", 500, {{10, 0, 0}, {0, 6, 0}}, 0},
        ManagerMoveCase{"UpThenStraightDown", 500, {{0, -1, 0}, {0, 30, 0}}, 0},
        ManagerMoveCase{"StraightDownTwice", 500, {{0, 6, 0}, {0, 30, 0}}, 0},
        // 594 pixels in 900: it fits, and is never changed.
        ManagerMoveCase{"FittingWindowStraightDown", 900, {{0, 400, 0}}, 0}),
    [](const testing::TestParamInfo<ManagerMoveCase>& info) { return std::string(info.param.name); });

// The prefix the build's runs use (the tests', and tools/run.sh --windows's
// on the desktop) takes the keyboard focus as icewm gives it: without
// UseTakeFocus=N the window there loses it after start, minimise and
// restore.
TEST(WinePrefix, TakesTheFocusWithoutWmTakeFocus)
{
    wchar_t value[8] = {};
    DWORD size = sizeof value;
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Wine\\X11 Driver", L"UseTakeFocus",
                                        RRF_RT_REG_SZ, nullptr, value, &size);
    ASSERT_EQ(status, ERROR_SUCCESS) << "no UseTakeFocus in the prefix";
    EXPECT_STREQ(value, L"N");
}

// A strip too narrow for its caption shows one line of it, ended with an
// ellipsis, across its whole width, not a first line with a second cut off
// below it.
TEST_F(Win32Window, NarrowStripShowsOneLineEndedWithAnEllipsis)
{
    RECT client{};
    GetClientRect(form->Handle(), &client);
    driver::ResizeClient(*form, 300, client.bottom);
    const HWND strip = HwndOf(*form->StaticText1);
    RECT r{};
    GetClientRect(strip, &r);
    const HDC dc = GetDC(strip);
    int left = r.right, right = -1, bottom = -1;
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x)
            if (GetPixel(dc, x, y) == RGB(0, 0, 255)) {
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    ReleaseDC(strip, dc);
    TEXTMETRICW metrics{};
    const HDC screen = GetDC(strip);
    const HGDIOBJ old = SelectObject(screen, reinterpret_cast<HGDIOBJ>(SendMessageW(strip, WM_GETFONT, 0, 0)));
    GetTextMetricsW(screen, &metrics);
    SelectObject(screen, old);
    ReleaseDC(strip, screen);
    ASSERT_LE(left, right) << "no blue text in the strip";
    EXPECT_LT(bottom, metrics.tmHeight + 2) << "blue text below the first line, in a strip " << r.bottom << " high";
    // One character's width at most is left over at each end.
    EXPECT_LE(left, metrics.tmMaxCharWidth) << "the caption is drawn from " << left << " to " << right;
    EXPECT_GE(right, r.right - 1 - metrics.tmMaxCharWidth) << "the caption is drawn from " << left << " to " << right
                                                           << " in a strip " << r.right << " wide";
}

// A form deleted while a memo has the focus and text is still on its way
// into the memo takes every window with it, and the next form works.
TEST_F(Win32Window, DeletingAFormWithWorkPendingLeavesNothingBehind)
{
    driver::Click(*form->Memo1);
    driver::Click(*form->Button1);
    form->Memo1->Lines.Add("waiting to go in"); // appended when the loop next runs
    std::vector<HWND> windows = {form->Handle()};
    for (TControl* control : form->Controls())
        windows.push_back(HwndOf(*control));
    PostMessageW(HwndOf(*form->Memo1), WM_CHAR, 'x', 1);
    delete form;
    form = nullptr;
    driver::Flush();
    for (const HWND hwnd : windows)
        EXPECT_FALSE(IsWindow(hwnd));
    form = new TForm1(Application);
    driver::ShowAndActivate(*form);
    driver::PressKey(*form, driver::Key::Return);
    EXPECT_EQ(form->Memo1->Lines.Count(), 5) << form->Memo1->Text();
}

} // namespace
