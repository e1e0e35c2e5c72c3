#include "program_session.h"

#include "xinput_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace real_input {

namespace {

// The build folder above `program` (the folder holding CMakeCache.txt).
std::string BuildFolderOf(const std::string& program)
{
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::path folder = fs::absolute(program, error).parent_path(); !folder.empty(); folder = folder.parent_path()) {
        if (fs::exists(folder / "CMakeCache.txt"))
            return folder.string();
        if (folder == folder.root_path())
            break;
    }
    return {};
}

bool EndsWithExe(const std::string& p)
{
    return p.size() > 4 && (p.compare(p.size() - 4, 4, ".exe") == 0 || p.compare(p.size() - 4, 4, ".EXE") == 0);
}

} // namespace

std::optional<Build> BuildFromCommandLine(int argc, char** argv, const std::string& suite,
                                          const std::string& wineFolder, bool listing)
{
    Build build;
    build.wine_run = QUILLOP_SOURCE_DIR "/cmake/wine-run.sh";
    const std::string usage = "usage: " + suite + " --program=PATH/quillop|Quillop.exe [--wine-dir=DIR] [gtest flags]\n"
                              "  --wine-dir: the Wine state folder for the Windows build (default:\n"
                              "  BUILD/" + wineFolder + " in the build folder holding the program)\n";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--program=", 0) == 0)
            build.program = arg.substr(10);
        else if (arg.rfind("--wine-dir=", 0) == 0)
            build.wine_dir = arg.substr(11);
        else {
            std::fprintf(stderr, "unknown argument %s\n%s", arg.c_str(), usage.c_str());
            return std::nullopt;
        }
    }
    if (listing)
        return build;
    if (build.program.empty() || !std::filesystem::exists(build.program)) {
        std::fprintf(stderr, "no program at '%s'\n%s", build.program.c_str(), usage.c_str());
        return std::nullopt;
    }
    build.program = std::filesystem::absolute(build.program).string();
    if (EndsWithExe(build.program)) {
        build.kind = BuildKind::Windows;
        if (build.wine_dir.empty()) {
            const std::string folder = BuildFolderOf(build.program);
            if (folder.empty()) {
                std::fprintf(stderr, "%s is not in a build folder: give --wine-dir\n", build.program.c_str());
                return std::nullopt;
            }
            build.wine_dir = folder + "/" + wineFolder;
        }
        build.wine_dir = std::filesystem::absolute(build.wine_dir).string();
    }
    std::printf("%s: %s (%s)\n", suite.c_str(), build.program.c_str(),
                build.kind == BuildKind::Windows ? "Windows, under Wine" : "native");
    return build;
}

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::unique_ptr<Suite> g_suite;

// In a child between fork and exec: it gets SIGKILL when this test process
// ends, however it ends (a SIGKILL or ctest's timeout included), so no X
// server or program of ours outlives it. It keeps its own process group,
// so that ending it ends whatever it started.
void DieWithParent(pid_t parent)
{
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(127);
}

// The suite's temporary folder goes with the test process too: a shell
// detached from it (out of reach of whatever ends the test's process tree)
// waits for the end of a pipe only this process holds, then removes it.
void RemoveWhenThisProcessEnds(const std::string& folder)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (child == 0) {
        if (fork() == 0) {
            setsid();
            dup2(fds[0], 0); // the copy stays open across exec; the write end does not
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execlp("sh", "sh", "-c", "while read -r _; do :; done; rm -rf -- \"$0\"", folder.c_str(),
                   static_cast<char*>(nullptr));
        }
        _exit(0);
    }
    close(fds[0]);
    waitpid(child, nullptr, 0);
    // Held, never written, until this process ends.
    static std::vector<int> held;
    held.push_back(fds[1]);
}

std::string MakeTempDir(const std::string& parent, const std::string& stem)
{
    std::string pattern = parent + "/" + stem + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a folder in " + parent + ": " + std::strerror(errno));
    return pattern;
}

void WriteFile(const std::string& path, const std::string& text, mode_t mode = 0644)
{
    std::ofstream out(path, std::ios::trunc);
    out << text;
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path);
    chmod(path.c_str(), mode);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Ending FromStatus(int status)
{
    Ending ending;
    if (WIFEXITED(status)) {
        ending.exited = true;
        ending.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        ending.code = WTERMSIG(status);
    }
    return ending;
}

} // namespace

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment, const std::string& log)
{
    std::vector<char*> args, env;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : environment)
        env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        DieWithParent(parent);
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(log.empty() ? "/dev/null" : log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        for (int fd = 3; fd < 1024; ++fd)
            close(fd);
        environ = env.data();
        execvp(args[0], args.data());
        _exit(127);
    }
    setpgid(pid, pid); // either side may win the race; both set the same
    return pid;
}

std::vector<std::string> ChildEnvironment(const std::map<std::string, std::string>& set)
{
    // Settings of the person's desktop that would change how Qt lays the
    // window out or where it draws it; the program's own defaults are what
    // is under test.
    static const char* const kUnset[] = {"QT_QPA_PLATFORM", "QT_FONT_DPI", "QT_SCALE_FACTOR",
                                         "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                                         "QT_ENABLE_HIGHDPI_SCALING", "QT_USE_PHYSICAL_DPI", "WAYLAND_DISPLAY",
                                         "QUILLOP_WINE_DIR", "QUILLOP_WINE_DISPLAY", "XAUTHORITY"};
    std::vector<std::string> result;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool drop = set.count(name) > 0;
        for (const char* unset : kUnset)
            drop = drop || name == unset;
        if (!drop)
            result.push_back(entry);
    }
    for (const auto& [name, value] : set)
        result.push_back(name + "=" + value);
    return result;
}

Ending RunCommand(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment,
                  const std::string& log)
{
    const pid_t pid = Spawn(argv, ChildEnvironment(environment), log);
    // Each command here (a registry change, ending a Wine session) takes
    // seconds; one that hangs ends the run with its name instead.
    const auto end = Clock::now() + std::chrono::minutes(2);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() >= end) {
            kill(-pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            std::string command;
            for (const auto& a : argv)
                command += (command.empty() ? "" : " ") + a;
            throw std::runtime_error("'" + command + "' did not end within 2 minutes");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return FromStatus(status);
}

std::string Ending::Describe() const
{
    if (exited)
        return "exit " + std::to_string(code);
    return "killed by signal " + std::to_string(code) + " (" + strsignal(code) + "; a shell says exit " +
           std::to_string(128 + code) + ")";
}

VirtualScreen::VirtualScreen(int dpi, std::string size) : dpi_(dpi), size_(size + "x24")
{
    // The display number is picked here, at random among many, not by
    // Xvfb's -displayfd search: that search keeps the sockets of every number
    // it tried, and once a busy machine has a hundred or so X servers a new
    // one runs out of descriptors and never answers its clients. A number in
    // use makes Xvfb exit at once, and another is tried.
    std::mt19937 random(std::random_device{}());
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int number = 1000 + static_cast<int>(random() % 30000);
        if (fs::exists("/tmp/.X" + std::to_string(number) + "-lock"))
            continue;
        if (Start(number))
            return;
    }
    throw std::runtime_error("Xvfb did not start on any of 10 free-looking displays (is the xvfb package installed?)");
}

bool VirtualScreen::Start(int number)
{
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        DieWithParent(parent);
        close(fds[0]);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        dup2(fds[1], 3);
        for (int fd = 4; fd < 1024; ++fd)
            close(fd);
        const std::string displayText = ":" + std::to_string(number), dpiText = std::to_string(dpi_);
        execlp("Xvfb", "Xvfb", displayText.c_str(), "-displayfd", "3", "-screen", "0", size_.c_str(), "-dpi",
               dpiText.c_str(), "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // Xvfb writes the display number once it accepts connections; it closes
    // the pipe unwritten when it cannot start. (-noreset: otherwise the
    // server resets each time its last client leaves, turning away a
    // program that connects meanwhile.)
    std::string written;
    const auto end = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < end && written.find('\n') == std::string::npos) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            char buffer[32];
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            written.append(buffer, static_cast<size_t>(n));
        }
    }
    close(fds[0]);
    if (written.find('\n') == std::string::npos) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return false;
    }
    display_ = ":" + std::to_string(number);
    return true;
}

VirtualScreen::~VirtualScreen()
{
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (waitpid(pid_, nullptr, WNOHANG) == 0) {
        if (Clock::now() >= end) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

Suite& Suite::Get()
{
    if (!g_suite)
        throw std::logic_error("Suite::Configure was not called");
    return *g_suite;
}

void Suite::Configure(Build build) { g_suite.reset(new Suite(std::move(build))); }

void Suite::Shutdown() { g_suite.reset(); }

Suite::Suite(Build build) : build_(std::move(build))
{
    const char* tmp = std::getenv("TMPDIR");
    work_ = MakeTempDir(tmp && *tmp ? tmp : "/tmp", "quillop-real-input");
    RemoveWhenThisProcessEnds(work_);
}

Suite::~Suite()
{
    if (wine_started_)
        RunCommand({"bash", build_.wine_run, "--stop"}, {{"QUILLOP_WINE_DIR", build_.wine_dir}});
    screens_.clear();
    std::error_code ignored;
    fs::remove_all(work_, ignored);
}

std::string Suite::DisplayFor(int dpi)
{
    // Wine's session keeps the display it started on; Wine's resolution is
    // its registry's, not the X server's.
    if (Windows())
        dpi = 96;
    auto& screen = screens_[dpi];
    if (!screen)
        screen = std::make_unique<VirtualScreen>(dpi, screen_size_);
    return screen->Display();
}

std::map<std::string, std::string> Suite::WineEnvironment()
{
    // wine-run.sh shows the windows on the display it is told, else on an X
    // server of its own.
    const std::string display = DisplayFor(96);
    return {{"DISPLAY", display}, {"QUILLOP_WINE_DISPLAY", display}, {"QUILLOP_WINE_DIR", build_.wine_dir}};
}

std::string Suite::RegExe() const { return build_.wine_dir + "/prefix/drive_c/windows/system32/reg.exe"; }

int Suite::EditWineRegistry(const std::vector<std::string>& arguments) { return RunWine(RegExe(), arguments); }

int Suite::RunWine(const std::string& what, const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{"bash", build_.wine_run, what};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const Ending ending =
        RunCommand(argv, WineEnvironment(), work_ + "/wine.log");
    return ending.exited ? ending.code : 128 + ending.code;
}

void Suite::StartWineSession()
{
    if (wine_started_ || !Windows())
        return;
    wine_started_ = true;
    fs::create_directories(build_.wine_dir);
    // A session left by an earlier run would keep that run's display.
    RunCommand({"bash", build_.wine_run, "--stop"}, {{"QUILLOP_WINE_DIR", build_.wine_dir}});
    if (!fs::exists(RegExe())) {
        // The first run makes the prefix; the program itself is the one at
        // hand to run. It is ended from outside: its windows are still
        // managed ones here, waiting for a window manager that is not there.
        const std::string log = work_ + "/wine.log";
        const pid_t pid =
            Spawn({"bash", build_.wine_run, build_.program},
                  ChildEnvironment(WineEnvironment()), log);
        const bool shown = [&] {
            XInputSession x(DisplayFor(96));
            return x.FindVisibleWindow(kWindowTitle, std::chrono::seconds(240)) != 0;
        }();
        kill(-pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        if (!shown || !fs::exists(RegExe()))
            throw std::runtime_error("the program did not show under Wine with the new prefix in " + build_.wine_dir + ":\n" +
                                     ReadFile(log));
    }
    // Without a window manager Wine's own windows are unmanaged: it places,
    // focuses and frames them itself, and hiding one waits for nobody.
    if (RunWine(RegExe(), {"add", "HKCU\\Software\\Wine\\X11 Driver", "/v", "Managed", "/t", "REG_SZ", "/d", "N",
                           "/f"}) != 0)
        throw std::runtime_error("could not make Wine's windows unmanaged:\n" + ReadFile(work_ + "/wine.log"));
    wine_dpi_ = 0;
    PrepareResolution(96);
}

void Suite::PrepareResolution(int dpi)
{
    if (!Windows())
        return;
    StartWineSession();
    if (dpi == wine_dpi_)
        return;
    if (RunWine(RegExe(), {"add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                           std::to_string(dpi), "/f"}) != 0)
        throw std::runtime_error("could not set Wine's resolution:\n" + ReadFile(work_ + "/wine.log"));
    wine_dpi_ = dpi;
}

RunningProgram::RunningProgram(Suite& suite, int dpi) : suite_(suite)
{
    suite.PrepareResolution(dpi);
    display_ = suite.DisplayFor(dpi);
    work_ = MakeTempDir(suite.Work(), "run");
    fs::create_directories(work_ + "/bin");
    fs::create_directories(work_ + "/runtime");
    chmod((work_ + "/runtime").c_str(), 0700);
    // The desktop's URL opener, as the program finds it: first on PATH.
    WriteFile(work_ + "/bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + work_ + "/opened'\n", 0755);

    const char* path = std::getenv("PATH");
    std::map<std::string, std::string> environment{
        {"DISPLAY", display_},
        {"PATH", work_ + "/bin:" + (path ? path : "/usr/bin:/bin")},
        {"XDG_RUNTIME_DIR", work_ + "/runtime"},
    };
    std::vector<std::string> argv{suite.build().program};
    if (suite.Windows()) {
        for (const auto& [name, value] : suite.WineEnvironment())
            environment[name] = value;
        argv = {"bash", suite.build().wine_run, suite.build().program};
    }
    pid_ = Spawn(argv, ChildEnvironment(environment), work_ + "/output");
}

RunningProgram::~RunningProgram()
{
    if (!Ended())
        Kill();
    std::error_code ignored;
    fs::remove_all(work_, ignored);
}

std::optional<Ending> RunningProgram::Ended()
{
    if (ending_)
        return ending_;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_)
        ending_ = FromStatus(status);
    return ending_;
}

std::optional<Ending> RunningProgram::WaitForEnd(std::chrono::milliseconds timeout)
{
    const auto end = Clock::now() + timeout;
    while (!Ended() && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Ended();
}

int RunningProgram::PagesOpened() const
{
    std::ifstream in(work_ + "/opened");
    int lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    return lines;
}

bool RunningProgram::OpenerRunning() const
{
    const std::string opener = work_ + "/bin/xdg-open";
    const std::string prefix = "WINEPREFIX=" + suite_.build().wine_dir + "/prefix";
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // A process that has ended has an empty command line.
        const std::string command = ReadFile(entry.path() / "cmdline");
        if (command.find(opener) != std::string::npos)
            return true;
        if (suite_.Windows() && command.find("winebrowser") != std::string::npos &&
            ReadFile(entry.path() / "environ").find(prefix + '\0') != std::string::npos)
            return true;
    }
    return false;
}

bool RunningProgram::WaitForOpenersToEnd(std::chrono::milliseconds timeout)
{
    const auto end = Clock::now() + timeout;
    while (OpenerRunning()) {
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string RunningProgram::Output() const { return ReadFile(work_ + "/output"); }

void RunningProgram::Kill()
{
    if (Ended())
        return;
    kill(-pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    ending_ = FromStatus(status);
}

} // namespace real_input
