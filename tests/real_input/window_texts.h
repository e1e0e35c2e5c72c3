// What the program's window shows, as the real-input suites compare it.
#pragma once

#include <string>

#include "xinput_session.h"

namespace real_input {

// The memos' texts as the program starts: each line followed by a line break.
inline const std::string kFirstPuzzle =
    "There are only two 2-digit Fahrenheit temperatures (i.e. between 10 and 99)  whose \n"
    "reversed digits give the rounded equivalent Centigrade value. What are they?\n"
    "\n";
inline const std::string kSecondPuzzle =
    "What two pairs of positive integers,  K and M, satisfy the equation 13K + 41M = 1000?     \n"
    "\n"
    "(This is from my Mensa Puzzle-A-Day calendar.  It had a note indicating that one \n"
    "solution was 13*58+41*6 and that there was a clever way  to determine the other\n"
    "solution.  Unfortunaltely my cat ate the page before I got around to turning it over \n"
    "to see the \"clever\" method.  Anyone have a clue?)\n";
inline const std::string kIntroduction =
    "Here are two little problems each requiring only 10 to 15 lines of code to solve.  Each \n"
    "problem asks for the only two solutions to the given question.\n";
// What one press of Button1 and of Button2 adds.
inline const std::string kTemperatures = "F:61  C:16\nF:82  C:28\n";
inline const std::string kPairs = "221+779=1000 (13*17 + 41*19 = 1000)\n754+246=1000 (13*58 + 41*6 = 1000)\n";

// The credit strip's text colour.
constexpr Pixel kStripBlue{0, 0, 255};

// A memo's text for a failure message, each line break shown as \n.
inline std::string Visible(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\\n\n") : std::string(1, c);
    return out;
}

} // namespace real_input
