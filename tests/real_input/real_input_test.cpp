// The real program, native or Windows, used as a person uses it: keys and
// clicks through the X server's XTEST extension, the window manager's close
// request, and what the program shows: its memos' texts through the
// clipboard, the pages it opens through the desktop's URL opener, and its
// pixels where only pixels can tell.
//   real_input_test --program=build/linux/ui/Quillop
//   real_input_test --program=build/win32/ui/Quillop.exe   (under Wine)
// Each case starts the program afresh on an Xvfb of the suite's own.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <random>
#include <sstream>
#include <thread>

#include "person.h"
#include "window_texts.h"

namespace real_input {
namespace {

using namespace std::chrono_literals;

// What a memo holds after a case: its starting text with `answers` presses'
// lines appended and `typed` inserted wherever the caret was. With
// `rearranged`, the same characters in any order (text moved by a drag).
struct MemoIs {
    int answers = 0;
    std::string typed;
    bool rearranged = false;
};
const MemoIs kUnchanged{};

struct Case {
    const char* name;
    const char* steps; // see Person::Do
    std::optional<MemoIs> memo1, memo2, memo3;
    std::optional<int> pages; // requests to open the maker's page
    int dpi = 96;
};

std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name << ": " << c.steps; }

// Tab order: Button1, Memo1, Memo2, Button2, Memo3; the strip takes no focus.
const Case kCases[] = {
    // Where the window shows, and the first focus and the buttons.
    {"ShowsCentredAtItsSize", "centred:892x594"},
    {"ReturnAtStartAnswersTheFirstPuzzle", "Return", MemoIs{1}, kUnchanged, kUnchanged},
    {"SpaceAtStartAnswersTheFirstPuzzle", "space", MemoIs{1}, kUnchanged, kUnchanged},
    {"EveryPressAppendsAgain", "Return space Return", MemoIs{3}, kUnchanged},
    {"ThreeTabsReachButton2", "Tab*3 space", kUnchanged, MemoIs{1}, kUnchanged},
    {"ReturnOnButton2", "Tab*3 Return Return", kUnchanged, MemoIs{2}},
    {"FiveTabsComeBackToButton1", "Tab*5 Return", MemoIs{1}, kUnchanged, kUnchanged},
    {"ShiftTabFromButton1WrapsToMemo3", "Shift+Tab 'xyz'", kUnchanged, kUnchanged, MemoIs{0, "xyz"}},
    {"ShiftTabTwiceReachesButton2", "Shift+Tab*2 space", kUnchanged, MemoIs{1}, kUnchanged},
    {"ShiftTabLeavesMemosBackwards", "Tab*2 Shift+Tab*2 Return", MemoIs{1}, kUnchanged},
    {"EscapeOnAButtonChangesNothing", "Escape space", MemoIs{1}, kUnchanged},

    // Typing in the memos: inserted where the caret is, nothing replaced.
    {"TypingInMemo1IsInserted", "Tab 'Hello'", MemoIs{0, "Hello"}, kUnchanged, kUnchanged},
    {"TypingInMemo2IsInserted", "Tab*2 'Hello'", kUnchanged, MemoIs{0, "Hello"}, kUnchanged},
    {"TypingInMemo3IsInserted", "Tab*4 'Hello'", kUnchanged, kUnchanged, MemoIs{0, "Hello"}},
    {"TypingAfterAnswersIsInserted", "Return Tab 'x'", MemoIs{1, "x"}},
    {"ReturnInMemo1StartsALine", "Tab 'ab' Return 'cd'", MemoIs{0, "ab\ncd"}, kUnchanged},
    {"ReturnInMemo2StartsALine", "Tab*2 'ab' Return 'cd'", kUnchanged, MemoIs{0, "ab\ncd"}},
    {"CopyAndPasteInMemo1", "Tab Ctrl+Home Shift+End Ctrl+c Ctrl+End Ctrl+v",
     MemoIs{0, "There are only two 2-digit Fahrenheit temperatures (i.e. between 10 and 99)  whose "}},
    {"PasteWithAnEmptyClipboardChangesNothing", "empty-clipboard Tab Ctrl+v", kUnchanged, kUnchanged, kUnchanged},
    {"UndoTakesTypingBack", "Tab 'abc' Ctrl+z", kUnchanged},
    {"TabLeavesAMemo", "Tab 'a' Tab 'b' Tab space", MemoIs{0, "a"}, MemoIs{1, "b"}, kUnchanged},

    // Escape in a memo changes nothing and closes nothing.
    {"EscapeInMemo1ChangesNothing", "Tab Escape", kUnchanged, kUnchanged, kUnchanged},
    {"EscapeInMemo2ChangesNothing", "Tab*2 Escape", kUnchanged, kUnchanged, kUnchanged},
    {"EscapeInMemo3ChangesNothing", "Tab*4 Escape", kUnchanged, kUnchanged, kUnchanged},
    {"EscapeAfterTypingKeepsTheText", "Tab 'ab' Escape 'cd'", MemoIs{0, "abcd"}},

    // Whatever came before, closing the window ends the program with exit 0.
    {"CloseAtStart", ""},
    {"CloseAfterBothPuzzles", "Return Tab*3 space", MemoIs{1}, MemoIs{1}},
    {"ContextMenuInMemo1ThenClose", "rclick:Memo1 popup Escape no-popup", kUnchanged},
    {"ContextMenuInMemo2ThenClose", "rclick:Memo2 popup Escape no-popup"},
    {"ContextMenuInMemo3ThenClose", "rclick:Memo3 popup Escape no-popup"},
    {"MenuKeyInMemo1ThenClose", "Tab Menu popup Escape no-popup", kUnchanged},
    {"MenuKeyInMemo3ThenClose", "Shift+Tab Menu popup Escape no-popup"},
    {"CloseWithTheContextMenuOpen", "rclick:Memo2 popup"},
    {"TextDragInMemo1ThenClose", "textdrag:Memo1", MemoIs{0, "", true}, kUnchanged},

    // The strip opens the maker's page once per click, on release over it.
    {"ClickOnTheStripOpensThePage", "click:Strip", {}, {}, {}, 1},
    {"TwoClicksOnTheStripOpenItTwice", "click:Strip pause click:Strip", {}, {}, {}, 2},
    {"DoubleClickOnTheStripOpensItOnce", "dclick:Strip", {}, {}, {}, 1},
    // The click after the drag shows that requests do arrive.
    {"PressOnTheStripDraggedOffOpensNothing", "dragoff:Strip click:Strip", {}, {}, {}, 1},
    {"ClickOnTheStripLeavesTheFocus", "click:Strip Return", MemoIs{1}, {}, {}, 1},

    // A window too small for the controls, and a finer screen: they scroll,
    // the strip stays on screen, and the focus is kept in view.
    {"SmallWindowShowsTheStrip", "resize:500x300 strip-shown"},
    {"SmallWindowShowsTheStripAfterScrolling", "resize:500x200 Tab*3 strip-shown"},
    {"SmallWindowStripOpensThePage", "resize:500x300 click:Strip", {}, {}, {}, 1},
    {"StripShownAt144Dpi", "centred:892x594 strip-shown", {}, {}, {}, {}, 144},
    {"StripShownAt144DpiAfterScrolling", "Tab*3 strip-shown", {}, {}, {}, {}, 144},
    {"TabScrollsMemo2IntoView", "resize:500x200 Tab*2 Ctrl+Home typing-shows:'WWWWWWWW'"},
    {"TabScrollsBackUpToMemo3", "resize:500x200 Tab*4 Ctrl+Home typing-shows:'WWWWWWWW'"},
    {"ShiftTabScrollsBackUpToMemo1", "resize:500x200 Tab*3 Shift+Tab*2 Ctrl+Home typing-shows:'WWWWWWWW'"},
};

testing::AssertionResult MemoMatches(int memo, const std::string& actual, const MemoIs& expected)
{
    const std::string& start = memo == 1 ? kFirstPuzzle : memo == 2 ? kSecondPuzzle : kIntroduction;
    const std::string& answer = memo == 1 ? kTemperatures : kPairs;
    std::string base = start;
    for (int i = 0; i < expected.answers; ++i)
        base += answer;
    bool matches = false;
    if (expected.rearranged) {
        std::string a = actual, b = base;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        matches = a == b;
    } else if (expected.typed.empty()) {
        matches = actual == base;
    } else {
        for (size_t at = 0; at <= base.size() && !matches; ++at)
            matches = actual == base.substr(0, at) + expected.typed + base.substr(at);
    }
    if (matches)
        return testing::AssertionSuccess();
    auto failure = testing::AssertionFailure();
    failure << "Memo" << memo << " holds:\n" << Visible(actual) << "\nwanted: its starting text";
    if (expected.answers)
        failure << " with " << expected.answers << " press(es)' answers appended";
    if (!expected.typed.empty())
        failure << ", \"" << Visible(expected.typed) << "\" inserted somewhere";
    if (expected.rearranged)
        failure << ", its characters in any order";
    return failure << ":\n" << Visible(base);
}

class RealInput : public testing::TestWithParam<Case> {};

TEST_P(RealInput, Case)
{
    const Case& c = GetParam();
    Person person(c.dpi);
    ASSERT_TRUE(person.WaitForWindow());
    ASSERT_TRUE(person.Do(c.steps)) << (person.SaveShot(c.name), "");

    if (c.pages) {
        // Each request is a process of its own (under Wine, one more that
        // hands it on). Once the program has handled every click (it answers
        // a ping after them) every request it made has started; once those
        // have ended, the count is final.
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (person.Program().PagesOpened() < *c.pages && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(20ms);
        ASSERT_TRUE(person.X().Ping(person.MainWindow(), 10s))
            << "the program did not answer a ping within 10 s of the last click; it " << person.State();
        ASSERT_TRUE(person.Program().WaitForOpenersToEnd(20s))
            << "a request to open the maker's page was still running 20 s after the last click";
        EXPECT_EQ(person.Program().PagesOpened(), *c.pages) << "requests to open the maker's page";
    }
    const std::optional<MemoIs>* memos[] = {&c.memo1, &c.memo2, &c.memo3};
    for (int memo = 1; memo <= 3; ++memo) {
        if (!*memos[memo - 1])
            continue;
        std::string text;
        ASSERT_TRUE(person.ReadMemo(memo, text)) << (person.SaveShot(c.name), "");
        EXPECT_TRUE(MemoMatches(memo, text, **memos[memo - 1])) << (person.SaveShot(c.name), "");
    }
    EXPECT_TRUE(person.CloseCleanly());
}

INSTANTIATE_TEST_SUITE_P(Table, RealInput, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The last `limit` characters of a memo's text, for a message.
std::string Tail(const std::string& text, size_t limit = 400)
{
    return Visible(text.size() > limit ? "..." + text.substr(text.size() - limit) : text);
}

// What a round of checks found: every text as it must be, one that is not
// (`what` says how), or one that could not be read (the window not given
// back its size, a copy that reached no clipboard).
struct RoundFound {
    enum { Kept, Lost, Unread } found;
    std::string what;
};

// Between runs of random use, steps whose effect is certain, each checked
// against the memo's text read before and after: text typed at the end of
// each memo is all there, after all that was there, and a press of each
// button appends exactly its answers. The window is put back to its size
// first, so that every control is where it was at the start.
RoundFound CheckRoundAt(Person& person, int round, const Rect& startSize)
{
    const auto unread = [&](const testing::AssertionResult& why) {
        return RoundFound{RoundFound::Unread, "round " + std::to_string(round) + ": " + why.message()};
    };
    person.DismissPopups();
    // Under Wine a drag of the frame's corner now and then does not take
    // (Person::Resize waits for the size, then goes on): it is tried again.
    const auto atStartSize = [&] {
        const auto now = person.X().Geometry(person.MainWindow());
        return now && std::abs(now->width - startSize.width) <= 4 && std::abs(now->height - startSize.height) <= 4;
    };
    for (int attempt = 0; attempt < 3 && !atStartSize(); ++attempt)
        person.Resize(startSize.width, startSize.height);
    if (!atStartSize())
        return unread(testing::AssertionFailure() << "the window could not be given back its size "
                                                  << startSize.width << "x" << startSize.height);
    for (int memo = 1; memo <= 3; ++memo) {
        const std::string name = "Memo" + std::to_string(memo);
        const std::string typed = "zq" + std::to_string(round) + "x" + std::to_string(memo);
        std::string before, after;
        // A line break at the end first: a memo the random use emptied
        // would have nothing to copy, and so could not be read.
        if (auto did = person.Do("click:" + name + " Ctrl+End Return"); !did)
            return unread(did);
        if (auto read = person.ReadMemo(memo, before); !read)
            return unread(read);
        if (auto did = person.Do("click:" + name + " Ctrl+End '" + typed + "' Return"); !did)
            return unread(did);
        if (auto read = person.ReadMemo(memo, after); !read)
            return unread(read);
        if (after != before + typed + "\n")
            return {RoundFound::Lost, "typed \"" + typed + "\" and Return at the end of " + name + " (round " +
                                          std::to_string(round) + "); it ends:\n" + Tail(after) +
                                          "\nwanted what it held before, then that:\n" + Tail(before + typed + "\n")};
        if (memo == 3)
            continue;
        const std::string& answers = memo == 1 ? kTemperatures : kPairs;
        std::string pressed;
        if (auto did = person.Do(memo == 1 ? "click:Button1" : "click:Button2"); !did)
            return unread(did);
        if (auto read = person.ReadMemo(memo, pressed); !read)
            return unread(read);
        if (pressed != after + answers)
            return {RoundFound::Lost, "pressed Button" + std::to_string(memo) + " (round " + std::to_string(round) +
                                          "); " + name + " ends:\n" + Tail(pressed) +
                                          "\nwanted what it held, then the answers:\n" + Tail(after + answers)};
    }
    return {RoundFound::Kept, ""};
}

// The same, with a picture of the window when not all was kept
// (QUILLOP_REAL_INPUT_SHOTS).
RoundFound CheckRound(Person& person, int round, const Rect& startSize)
{
    RoundFound found = CheckRoundAt(person, round, startSize);
    if (found.found != RoundFound::Kept)
        person.SaveShot("random-use-round-" + std::to_string(round));
    return found;
}

// A long run of random use, then the close request: the program stays up
// throughout, keeps what is typed and what the buttons add (checked every
// kRoundLength actions and at the end), and ends with exit 0.
// QUILLOP_RANDOM_SEED and QUILLOP_RANDOM_ACTIONS change the run.
TEST(RandomUse, ThenCloseEndsCleanly)
{
    constexpr int kRoundLength = 250;
    const char* seedText = std::getenv("QUILLOP_RANDOM_SEED");
    const char* countText = std::getenv("QUILLOP_RANDOM_ACTIONS");
    const unsigned seed = seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : 20261222u;
    const int actions = countText ? std::atoi(countText) : 2000;
    SCOPED_TRACE("random seed " + std::to_string(seed) + " (rerun with QUILLOP_RANDOM_SEED=" + std::to_string(seed) +
                 ")");

    Person person;
    ASSERT_TRUE(person.WaitForWindow());
    // Something on the clipboard to paste, as a person has by then (pasting
    // with nothing there is a case of its own).
    ASSERT_TRUE(person.Do("Tab Ctrl+Home Shift+End Ctrl+c Shift+Tab"));
    XInputSession& x = person.X();
    const Window window = person.MainWindow();
    const auto startSize = x.Geometry(window);
    ASSERT_TRUE(startSize);
    std::mt19937 random(seed);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(std::max(1, n))); };

    // Keys a person uses in this window; no Alt (the system menu's Close is
    // a way to close, not a fault) and no function keys.
    struct Key {
        KeySym keysym;
        unsigned modifiers;
    };
    std::vector<Key> keys = {
        {XK_Tab, 0},         {XK_Tab, kShift},       {XK_Return, 0},        {XK_space, 0},
        {XK_Escape, 0},      {XK_Menu, 0},           {XK_BackSpace, 0},     {XK_Delete, 0},
        {XK_Left, 0},        {XK_Right, 0},          {XK_Up, 0},            {XK_Down, 0},
        {XK_Home, 0},        {XK_End, 0},            {XK_Home, kControl},   {XK_End, kControl},
        {XK_End, kShift},    {XK_Prior, 0},          {XK_Next, 0},          {XK_c, kControl},
        {XK_v, kControl},    {XK_x, kControl},       {XK_z, kControl},      {XK_a, kControl},
        {XK_Home, kShift | kControl},
    };
    for (KeySym letter = XK_a; letter <= XK_z; ++letter)
        keys.push_back({letter, 0});
    keys.push_back({XK_A, 0});
    keys.push_back({XK_7, 0});

    std::deque<std::string> recent;
    auto note = [&](std::string what) {
        recent.push_back(std::move(what));
        if (recent.size() > 12)
            recent.pop_front();
    };
    auto history = [&] {
        std::string text;
        for (const auto& r : recent)
            text += "\n  " + r;
        return text;
    };

    // Natively every round must be read. Under Wine the reading itself fails
    // now and then, whatever the program does (a copy that never reaches the
    // clipboard, a drag of Wine's frame that does not take): such a round is
    // left out, and said so; at least one must be read, and none may lose text.
    int roundsRead = 0;
    auto checkRound = [&](int round) {
        const RoundFound found = CheckRound(person, round, *startSize);
        if (found.found == RoundFound::Kept)
            ++roundsRead;
        else if (found.found == RoundFound::Unread && Suite::Get().Windows())
            std::printf("left out, not read: %s\n", found.what.c_str());
        else
            ADD_FAILURE() << found.what << "\nthe last actions:" << history();
        return found.found == RoundFound::Kept || (found.found == RoundFound::Unread && Suite::Get().Windows());
    };

    for (int i = 0; i < actions; ++i) {
        if (i > 0 && i % kRoundLength == 0) {
            ASSERT_TRUE(checkRound(i / kRoundLength));
        }
        if (i % 25 == 0 && !person.Program().Running()) {
            FAIL() << "the program ended during random use, after action " << i << ": it " << person.State()
                   << "\nthe last actions:" << history();
        }
        const Rect client = person.ClientArea();
        const auto geometry = x.Geometry(window);
        if (!geometry) {
            person.Program().WaitForEnd(10s);
            FAIL() << "the window went away after action " << i << "; the program " << person.State()
                   << "\nthe last actions:" << history();
        }
        // Inside the client area, clear of Wine's frame and its buttons.
        auto pointX = [&] { return client.x + 3 + below(client.width - 6); };
        auto pointY = [&] { return client.y + 3 + below(client.height - 6); };
        const int kind = below(100);
        std::ostringstream what;
        what << "#" << i << " ";
        if (kind < 62) {
            const Key& key = keys[static_cast<size_t>(below(static_cast<int>(keys.size())))];
            what << (key.modifiers & kControl ? "Ctrl+" : "") << (key.modifiers & kShift ? "Shift+" : "")
                 << KeyName(key.keysym);
            note(what.str());
            x.Tap(key.keysym, key.modifiers);
        } else if (kind < 78) {
            const int px = pointX(), py = pointY();
            what << "click " << px << "," << py;
            note(what.str());
            x.Click(window, px, py);
        } else if (kind < 82) {
            const int px = pointX(), py = pointY();
            what << "double click " << px << "," << py;
            note(what.str());
            x.DoubleClick(window, px, py);
        } else if (kind < 87) {
            const int px = pointX(), py = pointY();
            what << "right click " << px << "," << py;
            note(what.str());
            x.Click(window, px, py, 3);
        } else if (kind < 95) {
            const int fx = pointX(), fy = pointY(), tx = pointX(), ty = pointY();
            what << "drag " << fx << "," << fy << " to " << tx << "," << ty;
            note(what.str());
            x.Drag(window, fx, fy, tx, ty, 4);
        } else if (kind < 98) {
            const int px = pointX(), py = pointY();
            const int button = below(2) ? 4 : 5;
            what << "wheel " << (button == 4 ? "up" : "down") << " at " << px << "," << py;
            note(what.str());
            x.Click(window, px, py, button);
        } else {
            const int width = 300 + below(593), height = 200 + below(395);
            what << "resize to " << width << "x" << height;
            note(what.str());
            person.DismissPopups(); // a person lets go of a menu to take hold of the frame
            person.Resize(width, height);
        }
    }
    person.DismissPopups();
    ASSERT_TRUE(person.Program().Running()) << "the program ended during random use: it " << person.State()
                                            << "\nthe last actions:" << history();
    ASSERT_TRUE(checkRound(actions / kRoundLength + 1));
    EXPECT_GT(roundsRead, 0) << "no round of checks could be read";
    EXPECT_TRUE(person.CloseCleanly()) << "the last actions:" << history();
}

} // namespace
} // namespace real_input

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const bool listing = GTEST_FLAG_GET(list_tests);
    const auto build = real_input::BuildFromCommandLine(argc, argv, "real_input_test", "real_input_wine", listing);
    if (!build)
        return 2;
    if (listing)
        return RUN_ALL_TESTS();
    real_input::Suite::Configure(*build);
    const int result = RUN_ALL_TESTS();
    real_input::Suite::Shutdown();
    return result;
}
