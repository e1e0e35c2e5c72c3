/*
 * Splits memo text at '\n' and builds it up again, and counts its length in UTF-16 units.
 */
#include "forms/memo_text.h"

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Empty text gives no lines, but "a\n\nb" gives three, the middle one empty.
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines)
{
    // Always ends in a break, so "a\nb" split and joined comes back as "a\nb\n".
    std::string text;
    for (const auto& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

std::string SpokenLines(const std::string& appended)
{
    std::string spoken;
    for (const std::string& line : SplitLines(appended)) {
        if (line.empty())
            continue;
        if (!spoken.empty())
            spoken += '\n';
        spoken += line;
    }
    return spoken;
}

std::string LineToAppend(bool textEndsWithLineBreak, const std::string& line)
{
    return (textEndsWithLineBreak ? "" : "\n") + line + "\n";
}

int Utf16Units(const std::string& utf8)
{
    int units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // Continuation bytes (10xxxxxx) are skipped, so each character counts once, at its lead
        // byte.
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1; // a four-byte sequence is a surrogate pair
    }
    return units;
}
