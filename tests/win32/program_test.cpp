// The real Quillop.exe, started under Wine with each start-up show command
// as a shell would pass it (through show_launcher), then closed.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/win32/win32_driver.h"

namespace {

const wchar_t* const kTitle = L"Quillop - \"Quillop\"";

using driver::win32::Narrow;
using driver::win32::WindowsPath;

std::wstring TitleOf(HWND hwnd)
{
    std::wstring title(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    title.resize(static_cast<size_t>(GetWindowTextW(hwnd, title.data(), static_cast<int>(title.size()))));
    return title;
}

// The program started through show_launcher with a show command ("none":
// the launcher passes none); closed with WM_CLOSE at the end, when it must
// end by itself with exit code 0.
class Started {
public:
    Started(const std::wstring& program, const std::wstring& showCommand)
    {
        std::wstring commandLine = L"show_launcher " + showCommand + L" \"" + program + L"\"";
        const std::wstring launcher = WindowsPath(SHOW_LAUNCHER_EXE);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        started_ = CreateProcessW(launcher.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                  &startup, &process_);
        if (started_)
            form_ = WaitForShownForm();
    }
    ~Started()
    {
        if (!started_)
            return;
        // A failed case leaves no program behind for the next one.
        if (WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0 && form_) {
            PostMessageW(form_, WM_CLOSE, 0, 0);
            WaitForSingleObject(process_.hProcess, 10000);
        }
        if (WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0)
            TerminateProcess(process_.hProcess, 1);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }

    bool Running() const { return started_; }
    // The main form once the program has shown itself, or nullptr.
    HWND Form() const { return form_; }
    // The window that owns the form, or nullptr.
    HWND Owner() const { return form_ ? GetWindow(form_, GW_OWNER) : nullptr; }

    // Closes the main form and waits for the program to end; its exit code.
    DWORD CloseAndWait()
    {
        PostMessageW(form_, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process_.hProcess, 30000) != WAIT_OBJECT_0)
            return STILL_ACTIVE;
        DWORD exitCode = 1;
        GetExitCodeProcess(process_.hProcess, &exitCode);
        return exitCode;
    }

private:
    // Shown means the form is visible, or its application is on the task
    // bar, minimised.
    HWND WaitForShownForm()
    {
        for (int i = 0; i < 600; ++i) {
            const HWND form = FindWindowW(L"QuillopForm", kTitle);
            const HWND owner = form ? GetWindow(form, GW_OWNER) : nullptr;
            if (form && (IsWindowVisible(form) || (owner && IsIconic(owner))))
                return form;
            if (WaitForSingleObject(process_.hProcess, 50) == WAIT_OBJECT_0)
                return nullptr; // it ended before showing a window
        }
        return nullptr;
    }

    bool started_ = false;
    PROCESS_INFORMATION process_{};
    HWND form_ = nullptr;
};

struct ShowCase {
    const char* name;
    const wchar_t* showCommand; // what the launcher puts in STARTUPINFO, or "none"
    bool maximized, minimized;
};

void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }

class StartUp : public testing::TestWithParam<ShowCase> {};

// The form is owned by the application window, which carries the task bar
// button and is what a minimised start minimises: the form is hidden with
// it, and comes back, not minimised, when the application is restored.
TEST_P(StartUp, ShowsTheWindowAsTheShowCommandSaysAndEndsWhenClosed)
{
    const ShowCase& c = GetParam();
    Started program(WindowsPath(QUILLOP_EXE), c.showCommand);
    ASSERT_TRUE(program.Running()) << "cannot start the launcher, error " << GetLastError();
    const HWND form = program.Form();
    ASSERT_NE(form, nullptr) << "no window titled Quillop - \"Quillop\" was shown";
    const HWND application = program.Owner();
    ASSERT_NE(application, nullptr) << "the form has no application window";
    // Showing finishes inside ShowWindow; one more look after the program has idled.
    for (int i = 0; i < 100 && (IsZoomed(form) != c.maximized || IsIconic(application) != c.minimized); ++i)
        Sleep(20);
    EXPECT_EQ(IsZoomed(form) != FALSE, c.maximized) << "show command " << c.showCommand;
    EXPECT_FALSE(IsIconic(form)) << "show command " << c.showCommand << ": the form itself is minimised";
    EXPECT_EQ(IsIconic(application) != FALSE, c.minimized) << "show command " << c.showCommand;
    EXPECT_TRUE(IsWindowVisible(application)) << "show command " << c.showCommand << ": no task bar button";
    EXPECT_EQ(IsWindowVisible(form) != FALSE, !c.minimized) << "show command " << c.showCommand;
    if (c.minimized) {
        EXPECT_NE(GetForegroundWindow(), form) << "minimised without activating, yet in the foreground";
        // What a click on the task bar button does.
        PostMessageW(application, WM_SYSCOMMAND, SC_RESTORE, 0);
        for (int i = 0; i < 100 && !IsWindowVisible(form); ++i)
            Sleep(20);
        EXPECT_TRUE(IsWindowVisible(form)) << "restoring the application did not bring the form back";
        EXPECT_FALSE(IsIconic(form));
        EXPECT_FALSE(IsIconic(application));
    }
    EXPECT_EQ(program.CloseAndWait(), 0u);
}

// 3 maximises and 7 minimises without activating; every other value, and
// none, shows the window normally.
INSTANTIATE_TEST_SUITE_P(ShowCommands, StartUp,
                         testing::Values(ShowCase{"None", L"none", false, false},
                                         ShowCase{"ShowNormal", L"1", false, false},
                                         ShowCase{"ShowMaximized", L"3", true, false},
                                         ShowCase{"ShowMinNoActive", L"7", false, true},
                                         ShowCase{"ShowMinimized", L"2", false, false},
                                         ShowCase{"Hide", L"0", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The task bar shows the application's title, taken from the executable's
// name whatever it was renamed to; the window keeps its own caption.
TEST(Executable, TakesTheApplicationTitleFromItsFileName)
{
    wchar_t temp[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    const std::wstring copy = std::wstring(temp) + L"QUILLOP.TEST.EXE";
    ASSERT_TRUE(CopyFileW(WindowsPath(QUILLOP_EXE).c_str(), copy.c_str(), FALSE)) << "error " << GetLastError();
    {
        Started program(copy, L"none");
        ASSERT_TRUE(program.Running());
        ASSERT_NE(program.Form(), nullptr) << "the renamed copy showed no window";
        ASSERT_NE(program.Owner(), nullptr) << "the form has no application window";
        EXPECT_EQ(Narrow(TitleOf(program.Owner())), "Quillop");
        EXPECT_EQ(Narrow(TitleOf(program.Form())), "Quillop - \"Quillop\"");
        EXPECT_EQ(program.CloseAndWait(), 0u);
    }
    DeleteFileW(copy.c_str());
}

TEST(Executable, CarriesTheProgramIcon)
{
    const HMODULE module = LoadLibraryExW(WindowsPath(QUILLOP_EXE).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr) << "error " << GetLastError();
    EXPECT_NE(FindResourceW(module, L"MAINICON", reinterpret_cast<LPCWSTR>(RT_GROUP_ICON)), nullptr);
    FreeLibrary(module);
}

} // namespace
