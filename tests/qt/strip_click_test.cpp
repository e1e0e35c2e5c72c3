// The credit strip hands the maker's address to the desktop's URL opener,
// whatever that opener then does, and the window carries on unchanged.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <csignal>
#include <unistd.h>

#include "forms/ShellAPI.h"
#include "tests/support/main_window_fixture.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Processes that are this process's children and have died unreaped.
int ZombieChildren()
{
    int zombies = 0;
    DIR* proc = opendir("/proc");
    while (dirent* entry = readdir(proc)) {
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        // pid (comm) state ppid ...: the command may hold spaces, so read after ')'.
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        char state = 0;
        int ppid = 0;
        rest >> state >> ppid;
        if (ppid == getpid() && state == 'Z')
            ++zombies;
    }
    closedir(proc);
    return zombies;
}

// Puts a stand-in `xdg-open` first on PATH for the test's duration.
class StripClick : public MainWindowFixture {
protected:
    void SetUp() override
    {
        bin = fs::temp_directory_path() / ("quillop-opener-" + std::to_string(getpid()));
        fs::create_directories(bin);
        record = bin / "opened";
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        MainWindowFixture::SetUp();
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        setenv("PATH", oldPath.c_str(), 1);
        fs::remove_all(bin);
    }

    // `body` runs with the address as "$1"; PATH then holds only `bin`, so
    // the stand-in is the only opener there is, plus what /bin offers.
    void InstallOpener(const std::string& body)
    {
        const fs::path opener = bin / "xdg-open";
        std::ofstream(opener) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(opener, fs::perms::owner_all);
        setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
    }

    void ClickStripAndExpectNoChange()
    {
        const std::vector<std::string> before = {form->Memo1->Text(), form->Memo2->Text(), form->Memo3->Text()};
        driver::Click(*form->StaticText1);
        // Still answering input: a click after it is handled as ever.
        driver::Click(*form->Button1);
        EXPECT_EQ(form->Memo2->Text(), before[1]);
        EXPECT_EQ(form->Memo3->Text(), before[2]);
        EXPECT_NE(form->Memo1->Text(), before[0]);
        EXPECT_EQ(driver::Focused(*form), form->Button1);
    }

    bool WaitForRecord()
    {
        QElapsedTimer timer;
        timer.start();
        while (!fs::exists(record) || ReadFile(record).empty()) {
            if (timer.elapsed() > 10000)
                return false;
            QTest::qWait(20);
        }
        QTest::qWait(50); // let the stand-in finish writing
        return true;
    }

    fs::path bin, record;
    std::string oldPath;
};

TEST_F(StripClick, OpensExactlyTheMakersAddressAndLeavesNoZombie)
{
    InstallOpener("printf '%s|' \"$@\" > '" + record.string() + "'");
    ClickStripAndExpectNoChange();
    ASSERT_TRUE(WaitForRecord()) << "the opener never ran";
    EXPECT_EQ(ReadFile(record), std::string(kMakerUrl) + "|");
    EXPECT_EQ(ZombieChildren(), 0);
}

// What Quillop sets for its own window system stays in Quillop: a browser
// it starts scales itself as the user's desktop says.
TEST_F(StripClick, TheBrowserGetsTheUsersEnvironment)
{
    InstallOpener("printf '%s|%s|%s' \"${QT_ENABLE_HIGHDPI_SCALING-unset}\" \"${QT_SCALE_FACTOR-unset}\" "
                  "\"${QT_WAYLAND_CLIENT_BUFFER_INTEGRATION-unset}\" > '" +
                  record.string() + "'");
    driver::Click(*form->StaticText1);
    ASSERT_TRUE(WaitForRecord()) << "the opener never ran";
    const char* scale = std::getenv("QT_SCALE_FACTOR");
    const char* buffers = std::getenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION");
    EXPECT_EQ(ReadFile(record),
              std::string("unset|") + (scale ? scale : "unset") + "|" + (buffers ? buffers : "unset"));
    EXPECT_EQ(form->Handle() ? reinterpret_cast<QWidget*>(form->Handle())->devicePixelRatioF() : 0, 1.0);
}

TEST_F(StripClick, AnOpenerThatHangsDoesNotHoldTheWindow)
{
    InstallOpener("echo $$ > '" + record.string() + "'; exec sleep 30");
    ClickStripAndExpectNoChange();
    ASSERT_TRUE(WaitForRecord());
    EXPECT_EQ(ZombieChildren(), 0);
    kill(std::stoi(ReadFile(record)), SIGTERM); // the opener belongs to nobody now
}

TEST_F(StripClick, AFailingOpenerChangesNothing)
{
    InstallOpener("echo failed > '" + record.string() + "'; exit 3");
    ClickStripAndExpectNoChange();
    ASSERT_TRUE(WaitForRecord());
    QTest::qWait(100);
    EXPECT_EQ(ZombieChildren(), 0);
}

TEST_F(StripClick, NoOpenerInstalledChangesNothing)
{
    setenv("PATH", bin.string().c_str(), 1); // an empty folder: no opener anywhere
    ClickStripAndExpectNoChange();
    EXPECT_LE(reinterpret_cast<intptr_t>(
                  ShellExecuteA(form->Handle(), "open", kMakerUrl, nullptr, nullptr, SW_SHOWNORMAL)),
              32);
}

// A screen reader that clicks the strip with the mouse and then, unsure the
// click landed, uses the strip's press action too (as Orca's flat review
// may) means one page; a press once the double-click time has passed opens
// it again.
TEST_F(StripClick, APressActionRightAfterAClickOpensNothingMore)
{
    InstallOpener("printf '%s\\n' \"$1\" >> '" + record.string() + "'");
    QStyleHints* hints = QGuiApplication::styleHints();
    const int interval = hints->mouseDoubleClickInterval();
    auto* window = reinterpret_cast<QWidget*>(form->Handle());
    QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(window->findChild<QWidget*>("StaticText1"));
    ASSERT_TRUE(strip && strip->actionInterface());
    const auto pages = [&] {
        const std::string opened = fs::exists(record) ? ReadFile(record) : "";
        return std::count(opened.begin(), opened.end(), '\n');
    };
    const auto press = [&] {
        strip->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        driver::HandleEventsFor(std::chrono::milliseconds(50)); // the action runs once the call has returned
    };

    hints->setMouseDoubleClickInterval(60000); // however slow this machine is
    driver::Click(*form->StaticText1);
    press();
    ASSERT_TRUE(WaitForRecord()) << "the opener never ran";
    QTest::qWait(200); // a second opener, had one been started, has written by now
    EXPECT_EQ(pages(), 1) << ReadFile(record);

    hints->setMouseDoubleClickInterval(1);
    QTest::qWait(20);
    press();
    for (int i = 0; i < 500 && pages() < 2; ++i)
        QTest::qWait(20);
    EXPECT_EQ(pages(), 2) << ReadFile(record);
    hints->setMouseDoubleClickInterval(interval);
}

// What the request refuses never reaches the opener.
TEST_F(StripClick, RefusesWhatIsNotAWebAddress)
{
    InstallOpener("printf '%s|' \"$@\" >> '" + record.string() + "'");
    const struct {
        const char* operation;
        const char* file;
        const char* parameters;
    } refused[] = {
        {"open", "file:///etc/passwd", nullptr},
        {"open", "--help", nullptr},
        {"open", "https://a.example/ x", nullptr},
        {"edit", kMakerUrl, nullptr},
        {"open", kMakerUrl, "--new-window"},
        {"open", nullptr, nullptr},
    };
    for (const auto& r : refused)
        EXPECT_LE(reinterpret_cast<intptr_t>(
                      ShellExecuteA(form->Handle(), r.operation, r.file, r.parameters, nullptr, SW_SHOWNORMAL)),
                  32)
            << (r.file ? r.file : "(null)");
    EXPECT_GT(reinterpret_cast<intptr_t>(ShellExecuteA(form->Handle(), "open", kMakerUrl, nullptr, nullptr, 1)), 32);
    ASSERT_TRUE(WaitForRecord());
    EXPECT_EQ(ReadFile(record), std::string(kMakerUrl) + "|");
}

} // namespace
