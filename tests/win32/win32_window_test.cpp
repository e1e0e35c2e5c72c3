// What the Win32 back end alone does: the EDIT control's own text, the
// native styles and colours, focus coming back on activation, the credit
// strip's shell request.
#include <windows.h>

#include <gtest/gtest.h>

#include "edit_text.h"
#include "tests/support/main_window_fixture.h"
#include "win32_native.h"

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
        {"StaticText1", HwndOf(*form->StaticText1), SS_NOTIFY | SS_CENTER, WS_TABSTOP, 0},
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
    // The strip's text is blue: somewhere along its middle row.
    const HWND strip = HwndOf(*form->StaticText1);
    RECT client{};
    GetClientRect(strip, &client);
    const HDC dc = GetDC(strip);
    int blue = 0;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            blue += GetPixel(dc, x, y) == RGB(0, 0, 0xFF);
    ReleaseDC(strip, dc);
    EXPECT_GT(blue, 50) << "blue pixels in the strip";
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

} // namespace
