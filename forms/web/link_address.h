// Where the page's link for a label goes: the web address its caption shows.
#pragma once

#include <string>

// The last word of the shown caption that is a plain http or https address
// (IsWebAddress), without a full stop, comma or closing bracket that ends
// the sentence around it; empty when the caption shows none.
std::string LinkAddressIn(const std::string& shownCaption);
