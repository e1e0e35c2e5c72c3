// How a label's caption is shown: an ampersand is not shown but underlines
// the character after it, and "&&" shows one ampersand.
#pragma once

#include <string>
#include <vector>

struct ShownCaption {
    std::string text;                // what is shown
    std::vector<size_t> underlined;  // byte offsets into text of the underlined characters
};

ShownCaption ShownCaptionOf(const std::string& caption);

// The shown text in runs for a back end to draw: each underlined character,
// all of its UTF-8 bytes, a run of its own, the text between in plain runs.
struct CaptionRun {
    std::string text;
    bool underlined;
    bool operator==(const CaptionRun& o) const { return text == o.text && underlined == o.underlined; }
};
std::vector<CaptionRun> CaptionRuns(const ShownCaption& shown);
