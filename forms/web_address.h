#pragma once

#include <string>

// Whether `text` is an http or https address that is safe to hand to a URL
// opener as one argument: a host after the scheme, and no spaces, control
// characters or quotes anywhere.
bool IsWebAddress(const std::string& text);
// Whether a shell request is one the program makes: operation "open" (or
// none) on a web address, with no parameters. Every back end refuses the
// rest (forms/ShellAPI.h).
bool IsWebOpenRequest(const char* operation, const char* file, const char* parameters);
