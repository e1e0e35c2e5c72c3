// The program under test, started the way a person starts it, on an X
// server this suite starts for itself:
//   the native build runs directly;
//   the Windows build (a .exe) runs under Wine through cmake/wine-run.sh,
//   with a Wine state folder of the suite's own.
// Its requests to open a web page go to a stand-in `xdg-open`, first on
// PATH, that writes one line per request.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace real_input {

// The form's title, on both builds.
inline const char* const kWindowTitle = "Quillop - \"Quillop\"";

// An Xvfb of our own, on a free display picked at random; `size` is
// WIDTHxHEIGHT.
class VirtualScreen {
public:
    explicit VirtualScreen(int dpi, std::string size = "1280x1024");
    ~VirtualScreen();
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;
    const std::string& Display() const { return display_; }
    int Dpi() const { return dpi_; }

private:
    bool Start(int number);

    pid_t pid_ = -1;
    std::string display_;
    int dpi_;
    std::string size_;
};

enum class BuildKind { Native, Windows };

struct Build {
    BuildKind kind = BuildKind::Native;
    std::string program;  // Quillop or Quillop.exe
    std::string wine_run; // cmake/wine-run.sh, for the Windows build
    std::string wine_dir; // the suite's own Wine state folder
};

// The build a suite drives, from its command line after GoogleTest has
// taken its own flags: --program=PATH (Quillop, or Quillop.exe under Wine)
// and --wine-dir=DIR, the Windows build's Wine state folder, by default
// `wineFolder` in the build folder holding the program. Says what is wrong
// on stderr, with the usage, and returns nothing when the line is wrong;
// with `listing` (--gtest_list_tests) only the arguments are checked.
std::optional<Build> BuildFromCommandLine(int argc, char** argv, const std::string& suite,
                                          const std::string& wineFolder, bool listing);

// How a child ended: "exit 0", "exit 1", "signal 11 (SIGSEGV)".
struct Ending {
    bool exited = false;
    int code = 0;   // exit code, or the signal
    std::string Describe() const;
    bool Clean() const { return exited && code == 0; }
};

class Suite;

// One run of the program. Destroying it ends a program still running.
class RunningProgram {
public:
    RunningProgram(Suite& suite, int dpi);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    const std::string& Display() const { return display_; }
    // How it ended, if it has.
    std::optional<Ending> Ended();
    bool Running() { return !Ended(); }
    // Waits for the end, at most `timeout`.
    std::optional<Ending> WaitForEnd(std::chrono::milliseconds timeout);
    // The page requests the stand-in opener has recorded so far.
    int PagesOpened() const;
    // Waits, at most `timeout`, until no request to open a page is still on
    // its way (the stand-in opener, or under Wine the winebrowser handing the
    // request on to it); false if one still is.
    bool WaitForOpenersToEnd(std::chrono::milliseconds timeout);
    // The program's own output (stderr and stdout), for failure messages.
    std::string Output() const;
    // Ends the program outright (its process group; under Wine, the
    // prefix's processes too when it does not go).
    void Kill();

private:
    bool OpenerRunning() const;

    Suite& suite_;
    std::string work_;
    std::string display_;
    pid_t pid_ = -1;
    std::optional<Ending> ending_;
};

// What lives for a whole run of the test program: the build under test, the
// X servers, the Wine session.
class Suite {
public:
    static Suite& Get();
    static void Configure(Build build);
    // Ends the Wine session and the X servers; before main returns.
    static void Shutdown();
    ~Suite();

    const Build& build() const { return build_; }
    bool Windows() const { return build_.kind == BuildKind::Windows; }
    // The display a program at `dpi` runs on. Qt takes the resolution from
    // the X server (one server per resolution); Wine from the prefix's
    // registry, which Prepare sets, on the one display its session uses.
    std::string DisplayFor(int dpi);
    // The size (WIDTHxHEIGHT) of the X servers started from now on.
    void SetScreenSize(std::string size) { screen_size_ = std::move(size); }
    // Called before each start: sets the Windows prefix's resolution.
    void PrepareResolution(int dpi);
    // Once, before the first start under Wine.
    void StartWineSession();
    // What cmake/wine-run.sh is told for a run on the suite's display.
    std::map<std::string, std::string> WineEnvironment();
    // Runs the prefix's reg.exe with `arguments` in the suite's Wine
    // session; its exit status (128 + the signal if one ended it).
    int EditWineRegistry(const std::vector<std::string>& arguments);
    const std::string& Work() const { return work_; }

private:
    explicit Suite(Build build);
    int RunWine(const std::string& what, const std::vector<std::string>& arguments);
    std::string RegExe() const;

    Build build_;
    std::string work_;
    std::map<int, std::unique_ptr<VirtualScreen>> screens_;
    std::string screen_size_ = "1280x1024";
    bool wine_started_ = false;
    int wine_dpi_ = 96;
};

// Runs a command to its end (no shell); returns its ending. Output goes to
// `log` (appended) when given, else to /dev/null.
Ending RunCommand(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment,
                  const std::string& log = {});

// Starts argv[0] (searched on PATH) in a process group of its own that
// dies with this process, so that ending it ends whatever it started;
// stdin from /dev/null, stdout and stderr to `log` (appended).
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment, const std::string& log);

// The program's environment: ours, with the given values set and the ones
// that would change how Qt draws unset.
std::vector<std::string> ChildEnvironment(const std::map<std::string, std::string>& set);

} // namespace real_input
