/*
 * Converts in two steps each way: UTF-8 is widened before line breaks are expanded, and line
 * breaks are collapsed before the result is narrowed, so the line-break loops work on UTF-16
 * units.
 */
#include "forms/win32/edit_text.h"

#include <windows.h>

std::wstring Widen(const std::string& text)
{
    // The API call treats a zero length as an error, so empty text returns early.
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    // The first call only measures; with an explicit length, no terminator is counted or written.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string Narrow(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

std::wstring ToEditText(const std::string& text)
{
    const std::wstring wide = Widen(text);
    std::wstring out;
    out.reserve(wide.size() + wide.size() / 16);
    for (size_t i = 0; i < wide.size(); ++i) {
        // Looks back in the input, not the output: "\n\n" becomes "\r\n\r\n".
        if (wide[i] == L'\n' && (i == 0 || wide[i - 1] != L'\r'))
            out += L'\r';
        out += wide[i];
    }
    return out;
}

std::string FromEditText(const std::wstring& text)
{
    // Of "\r\r\n" only the second CR is dropped.
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n'))
            out += text[i];
    return Narrow(out);
}
