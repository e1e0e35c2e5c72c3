// The one place where the program's text (UTF-8, LF line breaks) meets the
// EDIT control's (UTF-16, CRLF line breaks).
#pragma once

#include <string>

// LF becomes CRLF; a CR already before an LF is kept as it is.
std::wstring ToEditText(const std::string& text);
// CRLF becomes LF; a lone CR is kept.
std::string FromEditText(const std::wstring& text);

// UTF-8 <-> UTF-16 for window titles, captions and messages.
std::wstring Widen(const std::string& text);
std::string Narrow(const std::wstring& text);
