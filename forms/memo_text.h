// How a memo's text and its lines map onto each other.
#pragma once

#include <string>
#include <vector>

// Lines of an LF text; a final line break ends the last line rather than
// starting an empty one, so "a\nb\n" and "a\nb" are both two lines.
std::vector<std::string> SplitLines(const std::string& text);
// Each line followed by a line break.
std::string JoinLines(const std::vector<std::string>& lines);
// What to insert at the end of the text so that `line` stands on a line of
// its own after the current last line, with the text again ending in a break.
std::string LineToAppend(bool textEndsWithLineBreak, const std::string& line);
// How far `utf8` reaches in the unit memo offsets count: UTF-16 code units
// (a character outside the Basic Multilingual Plane counts two).
int Utf16Units(const std::string& utf8);
// The lines of appended text that hold something, one line break between
// each: what a screen reader is to say of it.
std::string SpokenLines(const std::string& appended);
