// How a label's caption is shown: an ampersand is not shown but underlines
// the character after it, and "&&" shows one ampersand.
#pragma once

#include <string>
#include <vector>

struct ShownCaption {
    std::string text;                // what is shown
    std::vector<size_t> underlined;  // byte offsets into text of the underlined characters
};

ShownCaption ShowCaption(const std::string& caption);
