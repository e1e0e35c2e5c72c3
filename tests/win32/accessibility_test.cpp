// Quillop.exe as assistive technology and a high-contrast desktop meet it:
// - the real program, read from this process as a screen reader reads it
//   (AccessibleObjectFromWindow, which sends it WM_GETOBJECT): each
//   control's role, name, description and default action, and the buttons
//   pressed through their default actions;
// - the strip's default action in a window of this process: one click;
// - the real program started under each system palette, set as Windows
//   keeps it (HKCU\Control Panel\Colors), its window's pixels read off the
//   screen: the introduction and the strip read at 4.5:1 or better.
#include <windows.h>

#include <oleacc.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "forms/contrast.h"
#include "tests/support/main_window_fixture.h"
#include "tests/win32/win32_driver.h"
#include "forms/win32/win32_native.h"

namespace {

const wchar_t* const kTitle = L"Quillop - \"Quillop\"";

using driver::win32::Narrow;
using driver::win32::WindowsPath;

// What the control holds, asked of it: for a window of another process
// GetWindowText only gives the title the system keeps, which an edit
// control's text is not.
std::wstring WindowText(HWND hwnd)
{
    const LRESULT length = SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(
        SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

std::wstring ClassOf(HWND hwnd)
{
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
}

// COM for this thread, as a screen reader has it.
class ComApartment {
public:
    ComApartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ComApartment() { CoUninitialize(); }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
};

// One object as a screen reader sees it.
struct Seen {
    bool found = false;
    long role = 0, state = 0;
    std::string name, description, defaultAction;
};

// One of the object's texts, "" when it has none.
template <class Get>
std::string TextOf(Get get)
{
    BSTR text = nullptr;
    const HRESULT result = get(&text);
    std::string out = SUCCEEDED(result) && text ? Narrow(text) : "";
    SysFreeString(text);
    return out;
}

IAccessible* AccessibleOf(HWND hwnd, LONG objectId)
{
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(objectId), IID_IAccessible,
                                          reinterpret_cast<void**>(&accessible))))
        return nullptr;
    return accessible;
}

Seen Read(HWND hwnd, LONG objectId = OBJID_CLIENT)
{
    Seen seen;
    IAccessible* accessible = AccessibleOf(hwnd, objectId);
    if (!accessible)
        return seen;
    seen.found = true;
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT value{};
    if (SUCCEEDED(accessible->get_accRole(self, &value)) && value.vt == VT_I4)
        seen.role = value.lVal;
    VariantClear(&value);
    if (SUCCEEDED(accessible->get_accState(self, &value)) && value.vt == VT_I4)
        seen.state = value.lVal;
    VariantClear(&value);
    seen.name = TextOf([&](BSTR* text) { return accessible->get_accName(self, text); });
    seen.description = TextOf([&](BSTR* text) { return accessible->get_accDescription(self, text); });
    seen.defaultAction = TextOf([&](BSTR* text) { return accessible->get_accDefaultAction(self, text); });
    accessible->Release();
    return seen;
}

bool DoDefaultAction(HWND hwnd)
{
    IAccessible* accessible = AccessibleOf(hwnd, OBJID_CLIENT);
    if (!accessible)
        return false;
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    const HRESULT result = accessible->accDoDefaultAction(self);
    accessible->Release();
    return SUCCEEDED(result);
}

// The real program, started directly; closed at the end.
class Program {
public:
    Program()
    {
        std::wstring commandLine = L"\"" + WindowsPath(QUILLOP_EXE) + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        started_ = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                  &process_);
        for (int i = 0; started_ && i < 600 && !form_; ++i) {
            const HWND form = FindWindowW(L"QuillopForm", kTitle);
            if (form && IsWindowVisible(form))
                form_ = form;
            else if (WaitForSingleObject(process_.hProcess, 50) == WAIT_OBJECT_0)
                break;
        }
    }
    ~Program()
    {
        if (!started_)
            return;
        if (form_)
            PostMessageW(form_, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process_.hProcess, 10000) != WAIT_OBJECT_0)
            TerminateProcess(process_.hProcess, 1);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    HWND Form() const { return form_; }

    // The form's controls by what they show: the memos by their text's
    // start, the buttons by caption, the strip as the one STATIC.
    HWND Control(const std::wstring& className, const std::wstring& textStart) const
    {
        for (HWND child = GetWindow(form_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (_wcsicmp(ClassOf(child).c_str(), className.c_str()) == 0 && WindowText(child).rfind(textStart, 0) == 0)
                return child;
        return nullptr;
    }

private:
    bool started_ = false;
    PROCESS_INFORMATION process_{};
    HWND form_ = nullptr;
};

struct ControlCase {
    const char* name;
    const wchar_t* className;
    const wchar_t* textStart;
    long role;
    const char* accessibleName; // nullptr: the credit line the strip shows
    const char* description; // the start of it
};

void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }

class ScreenReader : public testing::TestWithParam<ControlCase> {};

TEST_P(ScreenReader, LearnsWhatEachControlIs)
{
    const ControlCase& c = GetParam();
    ComApartment com;
    Program program;
    ASSERT_NE(program.Form(), nullptr) << "Quillop.exe showed no window";
    const HWND hwnd = program.Control(c.className, c.textStart);
    ASSERT_NE(hwnd, nullptr) << "no control of its class showing that text";
    const Seen seen = Read(hwnd);
    ASSERT_TRUE(seen.found) << "AccessibleObjectFromWindow failed";
    EXPECT_EQ(seen.role, c.role);
    EXPECT_EQ(seen.name, c.accessibleName ? c.accessibleName : "Quillop, by the Quillop team: " + std::string(kMakerUrl));
    EXPECT_EQ(seen.description.rfind(c.description, 0), 0u) << seen.description;
}

const ControlCase kControls[] = {
    {"Introduction", L"Edit", L"Here are two little problems", ROLE_SYSTEM_TEXT, "Introduction",
     "What the window holds: two puzzles below, each with a button that adds its two answers"},
    {"FirstPuzzle", L"Edit", L"There are only two 2-digit", ROLE_SYSTEM_TEXT, "First puzzle",
     "The question; Button1 adds its two answers at the end"},
    {"SecondPuzzle", L"Edit", L"What two pairs of positive integers", ROLE_SYSTEM_TEXT, "Second puzzle",
     "The question; Button2 adds its two answers at the end"},
    {"Button1", L"Button", L"Button1", ROLE_SYSTEM_PUSHBUTTON, "Button1",
     "Solves the first puzzle: adds its two answers under the first puzzle's text"},
    {"Button2", L"Button", L"Button2", ROLE_SYSTEM_PUSHBUTTON, "Button2",
     "Solves the second puzzle: adds its two answers under the second puzzle's text"},
    {"Strip", L"Static", L"", ROLE_SYSTEM_LINK, nullptr, "Opens http"},
};
INSTANTIATE_TEST_SUITE_P(Controls, ScreenReader, testing::ValuesIn(kControls),
                         [](const testing::TestParamInfo<ControlCase>& info) { return std::string(info.param.name); });

// The strip is a link that takes no focus and whose default action is a
// link's; the window is named by its caption.
TEST(ScreenReaderWindow, TheStripIsALinkAndTheWindowIsNamedByItsCaption)
{
    ComApartment com;
    Program program;
    ASSERT_NE(program.Form(), nullptr) << "Quillop.exe showed no window";
    const Seen strip = Read(program.Control(L"Static", L""));
    EXPECT_NE(strip.state & STATE_SYSTEM_LINKED, 0) << std::hex << strip.state;
    EXPECT_EQ(strip.state & (STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED), 0) << std::hex << strip.state;
    EXPECT_EQ(strip.defaultAction, "Jump");
    EXPECT_NE(strip.description.find("quillop"), std::string::npos) << strip.description;
    // Windows names the window object (ROLE_SYSTEM_WINDOW) and its client
    // area by the caption; Wine's window object answers neither role nor
    // name, so the client area is what is read here.
    const Seen client = Read(program.Form(), OBJID_CLIENT);
    EXPECT_EQ(client.role, ROLE_SYSTEM_CLIENT);
    EXPECT_EQ(client.name, Narrow(kTitle));
}

std::wstring Lines(HWND edit) { return WindowText(edit); }

// Pressing the buttons as a screen reader does adds the answers, as a
// click does.
TEST(ScreenReaderWindow, PressingTheButtonsThroughTheirDefaultActionAddsTheAnswers)
{
    ComApartment com;
    Program program;
    ASSERT_NE(program.Form(), nullptr) << "Quillop.exe showed no window";
    const HWND memo1 = program.Control(L"Edit", L"There are only two 2-digit");
    const HWND memo2 = program.Control(L"Edit", L"What two pairs of positive integers");
    const std::wstring before1 = Lines(memo1), before2 = Lines(memo2);
    ASSERT_TRUE(DoDefaultAction(program.Control(L"Button", L"Button1")));
    for (int i = 0; i < 200 && Lines(memo1) == before1; ++i)
        Sleep(20);
    EXPECT_EQ(Narrow(Lines(memo1)), Narrow(before1) + "F:61  C:16\r\nF:82  C:28\r\n");
    ASSERT_TRUE(DoDefaultAction(program.Control(L"Button", L"Button2")));
    for (int i = 0; i < 200 && Lines(memo2) == before2; ++i)
        Sleep(20);
    EXPECT_EQ(Narrow(Lines(memo2)),
              Narrow(before2) + "221+779=1000 (13*17 + 41*19 = 1000)\r\n754+246=1000 (13*58 + 41*6 = 1000)\r\n");
    EXPECT_EQ(Narrow(Lines(memo1)), Narrow(before1) + "F:61  C:16\r\nF:82  C:28\r\n");
}

// What a screen reader hears of a press that leaves the focus on the
// button: Windows programs raise EVENT_OBJECT_LIVEREGIONCHANGED on a live
// region holding what changed. A WinEvent hook of this process, set before
// Quillop.exe starts (Wine 8 gives a process only the hooks that were
// there when it started), sees each event and reads the object's name
// right then, as a screen reader does.
// (Wine's object for the region is a client area, where Windows' is static
// text: its name is what is read.)
std::vector<std::string>* liveRegionEvents = nullptr;

void CALLBACK OnLiveRegionChanged(HWINEVENTHOOK, DWORD, HWND hwnd, LONG object, LONG child, DWORD, DWORD)
{
    IAccessible* accessible = nullptr;
    VARIANT which{};
    std::string name = "(no object)";
    if (SUCCEEDED(AccessibleObjectFromEvent(hwnd, static_cast<DWORD>(object), static_cast<DWORD>(child), &accessible,
                                            &which)) &&
        accessible) {
        name = TextOf([&](BSTR* text) { return accessible->get_accName(which, text); });
        accessible->Release();
    }
    liveRegionEvents->push_back(name);
}

// Handles this thread's messages (the hook's calls come as messages) for a
// while, or until there are `count` events.
void TakeEvents(size_t count, DWORD milliseconds)
{
    const DWORD end = GetTickCount() + milliseconds;
    while (liveRegionEvents->size() < count && static_cast<LONG>(end - GetTickCount()) > 0) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
}

TEST(ScreenReaderWindow, EachPressRaisesTheLiveRegionEventWithItsAnswers)
{
    ComApartment com;
    constexpr DWORD kLiveRegionChanged = 0x8019; // EVENT_OBJECT_LIVEREGIONCHANGED
    std::vector<std::string> events;
    liveRegionEvents = &events;
    const HWINEVENTHOOK hook = SetWinEventHook(kLiveRegionChanged, kLiveRegionChanged, nullptr, OnLiveRegionChanged, 0,
                                               0, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    ASSERT_NE(hook, nullptr);
    {
        Program program;
        ASSERT_NE(program.Form(), nullptr) << "Quillop.exe showed no window";
        const std::string first = "F:61  C:16\r\nF:82  C:28";
        const std::string second = "221+779=1000 (13*17 + 41*19 = 1000)\r\n754+246=1000 (13*58 + 41*6 = 1000)";
        const struct {
            const wchar_t* button;
            std::string heard;
        } presses[] = {{L"Button1", first}, {L"Button1", first}, {L"Button2", second}};
        TakeEvents(1, 300);
        EXPECT_TRUE(events.empty()) << "an event before any press: " << events.front();
        events.clear();
        for (const auto& press : presses) {
            SCOPED_TRACE(Narrow(press.button));
            ASSERT_TRUE(DoDefaultAction(program.Control(L"Button", press.button)));
            TakeEvents(1, 10000);
            TakeEvents(2, 300); // a second event for the press would come by now
            ASSERT_EQ(events.size(), 1u) << "live-region events for one press";
            EXPECT_EQ(events[0], press.heard);
            events.clear();
        }
    }
    UnhookWinEvent(hook);
    liveRegionEvents = nullptr;
}

// The strip's default action is one click, which opens the page once; the
// focus stays where it was.
using StripAction = MainWindowFixture;

TEST_F(StripAction, IsOneClickAndLeavesTheFocus)
{
    ComApartment com;
    int clicks = 0;
    form->StaticText1->OnClick = [&](TObject* sender) {
        EXPECT_EQ(sender, form->StaticText1);
        ++clicks;
    };
    TControl* focused = driver::Focused(*form);
    ASSERT_TRUE(DoDefaultAction(form->StaticText1->Native()->hwnd));
    driver::Flush();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(driver::Focused(*form), focused);
    // A button's default action is still the system's own press.
    ASSERT_TRUE(DoDefaultAction(form->Button1->Native()->hwnd));
    for (int i = 0; i < 100 && form->Memo1->Lines.Count() == 3; ++i) {
        driver::Flush();
        Sleep(10);
    }
    EXPECT_EQ(form->Memo1->Lines.Count(), 5) << form->Memo1->Text();
    EXPECT_EQ(clicks, 1);
}

// System colours as Windows keeps them ("R G B" under HKCU\Control
// Panel\Colors), read by every program started after. The tests that set
// them run in a Wine prefix of their own (tests/win32/CMakeLists.txt), and
// what was there before is saved under kSavedColours until it is put back:
// a run killed before putting it back has the next run do it first, so no
// palette outlives the case that set it.
const wchar_t* const kSchemeNames[] = {L"Window", L"WindowText", L"ButtonFace", L"ButtonText", L"HotTrackingColor"};
const wchar_t* const kSavedColours = L"Software\\Quillop tests\\Saved system colours";

class SystemColours {
public:
    explicit SystemColours(const std::vector<std::pair<const wchar_t*, COLORREF>>& colours)
    {
        if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Colors", 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                            &key_, nullptr) != ERROR_SUCCESS) {
            key_ = nullptr;
            return;
        }
        HKEY saved = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kSavedColours, 0, KEY_READ, &saved) == ERROR_SUCCESS) {
            RegCloseKey(saved);
            PutBack();
        }
        if (RegCreateKeyExW(HKEY_CURRENT_USER, kSavedColours, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &saved,
                            nullptr) != ERROR_SUCCESS) {
            RegCloseKey(key_);
            key_ = nullptr;
            return;
        }
        // A value absent from Colors is saved as an empty REG_NONE.
        for (const wchar_t* name : kSchemeNames) {
            const std::optional<std::wstring> old = Get(key_, name);
            if (old)
                SetText(saved, name, *old);
            else
                RegSetValueExW(saved, name, 0, REG_NONE, nullptr, 0);
        }
        RegCloseKey(saved);
        for (const auto& [name, colour] : colours)
            SetText(key_, name, std::to_wstring(GetRValue(colour)) + L" " + std::to_wstring(GetGValue(colour)) + L" " +
                                    std::to_wstring(GetBValue(colour)));
    }
    ~SystemColours()
    {
        if (!key_)
            return;
        PutBack();
        RegCloseKey(key_);
    }
    SystemColours(const SystemColours&) = delete;
    SystemColours& operator=(const SystemColours&) = delete;

    bool Ready() const { return key_ != nullptr; }
    // The colour a program started now gets; this process's own GetSysColor
    // keeps what the registry held when it started.
    COLORREF Current(const wchar_t* name) const
    {
        unsigned r = 0, g = 0, b = 0;
        const std::optional<std::wstring> text = Get(key_, name);
        if (!text || swscanf(text->c_str(), L"%u %u %u", &r, &g, &b) != 3)
            return CLR_INVALID;
        return RGB(r, g, b);
    }

private:
    // Puts the saved colours back and forgets them.
    void PutBack()
    {
        HKEY saved = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kSavedColours, 0, KEY_READ, &saved) != ERROR_SUCCESS)
            return;
        for (const wchar_t* name : kSchemeNames) {
            if (const std::optional<std::wstring> old = Get(saved, name))
                SetText(key_, name, *old);
            else
                RegDeleteValueW(key_, name);
        }
        RegCloseKey(saved);
        RegDeleteKeyW(HKEY_CURRENT_USER, kSavedColours);
    }
    static std::optional<std::wstring> Get(HKEY key, const wchar_t* name)
    {
        wchar_t text[64] = {};
        DWORD size = sizeof text - sizeof(wchar_t), type = 0;
        if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS ||
            type != REG_SZ)
            return std::nullopt;
        return std::wstring(text);
    }
    static void SetText(HKEY key, const wchar_t* name, const std::wstring& value)
    {
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }

    HKEY key_ = nullptr;
};

// A window's client area as it is on the screen.
class Shot {
public:
    explicit Shot(HWND hwnd)
    {
        RECT r{};
        GetClientRect(hwnd, &r);
        MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
        width_ = r.right - r.left;
        height_ = r.bottom - r.top;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width_;
        info.bmiHeader.biHeight = -height_; // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        const HDC screen = GetDC(nullptr);
        const HDC memory = CreateCompatibleDC(screen);
        void* bits = nullptr;
        const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        const HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width_, height_, screen, r.left, r.top, SRCCOPY);
        const auto* pixels = static_cast<const DWORD*>(bits);
        for (int i = 0; pixels && i < width_ * height_; ++i) // 0x00RRGGBB
            pixels_.push_back(RGB((pixels[i] >> 16) & 0xFF, (pixels[i] >> 8) & 0xFF, pixels[i] & 0xFF));
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
    }

    COLORREF At(int x, int y) const { return pixels_.empty() ? CLR_INVALID : pixels_[y * width_ + x]; }
    // Away from the text: on the left, near the bottom, inside any border.
    COLORREF Background() const { return At(1, height_ - 2); }
    int Count(COLORREF colour) const
    {
        int count = 0;
        for (const COLORREF pixel : pixels_)
            count += pixel == colour;
        return count;
    }

private:
    int width_ = 0, height_ = 0;
    std::vector<COLORREF> pixels_;
};

TRgb Rgb(COLORREF c) { return {GetRValue(c), GetGValue(c), GetBValue(c)}; }

std::string Hex(COLORREF c)
{
    char text[16];
    snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

struct PaletteCase {
    const char* name;
    // What the registry holds; nothing set: the desktop's own colours.
    std::vector<std::pair<const wchar_t*, COLORREF>> colours;
    bool ownWindowText; // the introduction keeps the system's window text
    COLORREF introductionText, stripText;
};

void PrintTo(const PaletteCase& c, std::ostream* os) { *os << c.name; }

class HighContrast : public testing::TestWithParam<PaletteCase> {};

// The introduction keeps its pale yellow and the strip the button face;
// their text reads on them, and where the layout's colours already read
// (the default colours, high-contrast white) they are what is drawn.
TEST_P(HighContrast, TheIntroductionAndTheStripRead)
{
    const PaletteCase& c = GetParam();
    const SystemColours colours(c.colours);
    ASSERT_TRUE(colours.Ready()) << "cannot open HKCU\\Control Panel\\Colors or save what it holds";
    const COLORREF introductionText = c.ownWindowText ? colours.Current(L"WindowText") : c.introductionText;
    const COLORREF buttonFace = colours.Current(L"ButtonFace");
    ASSERT_NE(introductionText, CLR_INVALID) << "no system window text colour";
    ASSERT_NE(buttonFace, CLR_INVALID) << "no system button face colour";
    Program program;
    ASSERT_NE(program.Form(), nullptr) << "Quillop.exe showed no window";
    const HWND introduction = program.Control(L"Edit", L"Here are two little problems");
    const HWND strip = program.Control(L"Static", L"");
    ASSERT_TRUE(introduction && strip);
    const COLORREF paleYellow = RGB(255, 255, 221);
    // Mapped and painted once both backgrounds are there.
    for (int i = 0; i < 250 && (Shot(introduction).Count(introductionText) == 0 || Shot(strip).Count(c.stripText) == 0 ||
                                Shot(introduction).Background() != paleYellow || Shot(strip).Background() != buttonFace);
         ++i)
        Sleep(20);
    const Shot shownIntroduction(introduction), shownStrip(strip);
    EXPECT_EQ(Hex(shownIntroduction.Background()), Hex(paleYellow));
    EXPECT_GT(shownIntroduction.Count(introductionText), 50) << "pixels of " << Hex(introductionText);
    EXPECT_EQ(Hex(shownStrip.Background()), Hex(buttonFace));
    EXPECT_GT(shownStrip.Count(c.stripText), 50) << "pixels of " << Hex(c.stripText);
    EXPECT_GE(ContrastRatio(Rgb(introductionText), Rgb(paleYellow)), kReadableContrast);
    EXPECT_GE(ContrastRatio(Rgb(c.stripText), Rgb(buttonFace)), kReadableContrast);
}

const COLORREF kLayoutBlue = RGB(0, 0, 255);

const PaletteCase kPalettes[] = {
    {"Default", {}, true, 0, kLayoutBlue},
    // A dark scheme: light text all round, a link blue as poor as the layout's.
    {"Dark",
     {{L"Window", RGB(0x2d, 0x2d, 0x2d)}, {L"WindowText", RGB(0xee, 0xee, 0xec)}, {L"ButtonFace", RGB(0x35, 0x35, 0x35)},
      {L"ButtonText", RGB(0xee, 0xee, 0xec)}, {L"HotTrackingColor", RGB(0x35, 0x84, 0xe4)}},
     false, RGB(0, 0, 0), RGB(255, 255, 255)},
    // Windows' High Contrast Black and High Contrast White schemes.
    {"HighContrastBlack",
     {{L"Window", RGB(0, 0, 0)}, {L"WindowText", RGB(255, 255, 255)}, {L"ButtonFace", RGB(0, 0, 0)},
      {L"ButtonText", RGB(255, 255, 255)}, {L"HotTrackingColor", RGB(255, 255, 0)}},
     false, RGB(0, 0, 0), RGB(255, 255, 0)},
    {"HighContrastWhite",
     {{L"Window", RGB(255, 255, 255)}, {L"WindowText", RGB(0, 0, 0)}, {L"ButtonFace", RGB(255, 255, 255)},
      {L"ButtonText", RGB(0, 0, 0)}, {L"HotTrackingColor", RGB(0, 0, 0x9f)}},
     false, RGB(0, 0, 0), kLayoutBlue},
};
INSTANTIATE_TEST_SUITE_P(Palettes, HighContrast, testing::ValuesIn(kPalettes),
                         [](const testing::TestParamInfo<PaletteCase>& info) { return std::string(info.param.name); });

} // namespace
