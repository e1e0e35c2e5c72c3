// A person at the program: starts it, waits for its window, acts through
// the X server (a little script of keys, clicks and checks) and reads back
// what the program shows.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "program_session.h"
#include "xinput_session.h"

namespace real_input {

// Asks `condition` every 10 ms until it holds (true) or `timeout` has
// passed (false): the one way the cases wait for what a program does.
template <typename Condition>
bool PollUntil(std::chrono::milliseconds timeout, Condition&& condition)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

class Person {
public:
    // Starts the program on a screen of `dpi` pixels per inch.
    explicit Person(int dpi = 96);

    RunningProgram& Program() { return program_; }
    XInputSession& X() { return x_; }
    Window MainWindow() const { return window_; }

    // The window is shown and painted, and the pointer is over it.
    testing::AssertionResult WaitForWindow();

    // Runs a script of steps, separated by spaces:
    //   Tab  Return  space  Escape  Menu  Shift+Tab  Ctrl+Home  (a key; any
    //        X keysym name, with Shift+, Ctrl+, Alt+ held)
    //   'text'            types the text
    //   STEP*N            the step N times
    //   click:C rclick:C dclick:C   a click, right click or double click in
    //        the middle of C (Button1, Button2, Memo1..3, Strip: where its
    //        blue text is on screen)
    //   dragoff:Strip     press on it, move well off it, release
    //   textdrag:MemoN    select the memo's first line from the keyboard,
    //        then press on the selection, drag it down a few lines, release
    //   popup / no-popup  wait until a pop-up menu is shown / gone
    //   pause             a pause longer than a double click
    //   empty-clipboard   nobody owns the clipboard, as after logging in
    //   resize:WxH        the window resized from outside, as a person
    //        does on this display (no frame natively: the window manager's
    //        way; under Wine: dragging the corner of the frame Wine draws)
    //   centred:WxH       the window is W by H pixels, outside measure,
    //        in the middle of the screen
    //   strip-shown       the strip's blue text is on screen
    //   typing-shows:'text'  typing the text changes what is on screen
    //        above the strip: it went where the person can see it
    testing::AssertionResult Do(const std::string& steps);

    // The text of Memo1, 2 or 3 as the program gives it: a click in the
    // memo, Ctrl+Home, Shift+Ctrl+End, Ctrl+C, and the CLIPBOARD read back
    // (CR LF read as LF).
    testing::AssertionResult ReadMemo(int memo, std::string& text);

    // Sends the window manager's close request and waits for the program to
    // end; succeeds when it ends with exit code 0.
    testing::AssertionResult CloseCleanly();

    // Clicks away from the program (as a person dismisses a menu) and waits
    // until no pop-up is shown.
    void DismissPopups();

    // With QUILLOP_REAL_INPUT_SHOTS=FOLDER set, saves the window as
    // FOLDER/NAME.ppm, to look at after a failure.
    void SaveShot(const std::string& name);

    // Where the program stands, for messages.
    std::string State();
    // A point in the middle of a control, in window coordinates.
    std::optional<std::pair<int, int>> PointIn(const std::string& control);
    // The client area, in window coordinates (under Wine the window holds a
    // frame Wine draws itself).
    Rect ClientArea();
    // Resizes as `resize:WxH` does.
    void Resize(int width, int height);
    // Pop-up windows shown now.
    int PopupCount();
    // Waits until the program has taken in all input sent so far (it answers
    // a ping) and its window has stopped changing (a blinking caret aside);
    // fails saying which did not happen within 10 s.
    testing::AssertionResult WaitUntilSettled();

private:
    testing::AssertionResult Step(const std::string& step);
    std::optional<Rect> StripText();
    testing::AssertionResult TypingShows(const std::string& text);
    testing::AssertionResult TextDrag(const std::string& memo);

    RunningProgram program_;
    XInputSession x_;
    Window window_ = 0;
    std::vector<Window> baseline_;
    // Memo3's yellow as first shown: it fixes where the client area starts
    // and the layout's scale.
    Rect introduction_;
};

} // namespace real_input
