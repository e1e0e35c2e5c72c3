/*
 * Judges an address by its scheme and a scan of its bytes, without parsing the rest.
 */
#include "forms/web_address.h"

#include <cctype>
#include <cstring>

namespace {

// `prefix` must be in lower case, since only `text` is folded.
bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

} // namespace

bool IsWebAddress(const std::string& text)
{
    size_t hostStart;
    if (StartsWithNoCase(text, "https://"))
        hostStart = 8;
    else if (StartsWithNoCase(text, "http://"))
        hostStart = 7;
    else
        return false;
    if (hostStart >= text.size() || text[hostStart] == '/' || text.size() > 2048)
        return false;
    for (const char c : text) {
        // As a signed char, a UTF-8 byte above 0x7F would be negative and fail as a control
        // character.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F || c == '"' || c == '\'' || c == '\\' || c == '<' || c == '>' || c == '`')
            return false;
    }
    return true;
}

bool IsWebOpenRequest(const char* operation, const char* file, const char* parameters)
{
    // `file` is tested before it becomes a std::string, which null cannot.
    return (!operation || std::strcmp(operation, "open") == 0) && file && IsWebAddress(file) &&
           !(parameters && *parameters);
}
