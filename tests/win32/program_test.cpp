// The real Quillop.exe, started under Wine with each start-up show command
// as a shell would pass it (through show_launcher), then closed.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

const wchar_t* const kTitle = L"Quillop - \"Quillop\"";

// Wine's drive Z: is the Linux root.
std::wstring WindowsPath(const std::string& path)
{
    std::wstring out = L"Z:";
    for (const char c : path)
        out += c == '/' ? L'\\' : static_cast<wchar_t>(c);
    return out;
}

// The program's main window once it is shown, or nullptr after a while.
HWND WaitForShownWindow(HANDLE process)
{
    for (int i = 0; i < 600; ++i) {
        const HWND hwnd = FindWindowW(L"QuillopForm", kTitle);
        if (hwnd && IsWindowVisible(hwnd))
            return hwnd;
        if (WaitForSingleObject(process, 50) == WAIT_OBJECT_0)
            return nullptr; // it ended before showing a window
    }
    return nullptr;
}

struct ShowCase {
    const char* name;
    const wchar_t* showCommand; // what the launcher puts in STARTUPINFO, or "none"
    bool maximized, minimized;
};

void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }

class StartUp : public testing::TestWithParam<ShowCase> {};

TEST_P(StartUp, ShowsTheWindowAsTheShowCommandSaysAndEndsWhenClosed)
{
    const ShowCase& c = GetParam();
    std::wstring commandLine = L"show_launcher " + std::wstring(c.showCommand) + L" \"" +
                               WindowsPath(QUILLOP_EXE) + L"\"";
    const std::wstring launcher = WindowsPath(SHOW_LAUNCHER_EXE);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(launcher.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process))
        << "cannot start the launcher, error " << GetLastError();

    const HWND hwnd = WaitForShownWindow(process.hProcess);
    ASSERT_NE(hwnd, nullptr) << "no visible window titled Quillop - \"Quillop\" appeared";
    // Showing finishes inside ShowWindow; one more look after the program has idled.
    for (int i = 0; i < 100 && (IsZoomed(hwnd) != c.maximized || IsIconic(hwnd) != c.minimized); ++i)
        Sleep(20);
    EXPECT_EQ(IsZoomed(hwnd) != FALSE, c.maximized) << "show command " << c.showCommand;
    EXPECT_EQ(IsIconic(hwnd) != FALSE, c.minimized) << "show command " << c.showCommand;
    if (c.minimized) {
        EXPECT_NE(GetForegroundWindow(), hwnd) << "minimised without activating, yet in the foreground";
    }

    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0) << "still running after WM_CLOSE";
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    if (exitCode == STILL_ACTIVE)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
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

TEST(Executable, CarriesTheProgramIcon)
{
    const HMODULE module = LoadLibraryExW(WindowsPath(QUILLOP_EXE).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr) << "error " << GetLastError();
    EXPECT_NE(FindResourceW(module, L"MAINICON", reinterpret_cast<LPCWSTR>(RT_GROUP_ICON)), nullptr);
    FreeLibrary(module);
}

} // namespace
