#pragma once

#include <string>

// Whether `text` is an http or https address that is safe to hand to a URL
// opener as one argument: a host after the scheme, and no spaces, control
// characters or quotes anywhere.
bool IsWebAddress(const std::string& text);
