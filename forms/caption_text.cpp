/*
 * Takes the ampersand marks out of a caption, then cuts the shown text at them for drawing.
 * ShownCaptionOf records the marks as byte offsets in ascending order, and CaptionRuns relies on
 * that order to walk the text once.
 */
#include "forms/caption_text.h"

ShownCaption ShownCaptionOf(const std::string& caption)
{
    ShownCaption shown;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') {
            shown.text += caption[i];
            continue;
        }
        if (i + 1 == caption.size())
            break; // a final ampersand underlines nothing and is not shown
        ++i;
        // Taken before the append, so it is the character's own index: "A&&B&C" gives "A&BC" with
        // offset 3.
        if (caption[i] != '&')
            shown.underlined.push_back(shown.text.size());
        shown.text += caption[i];
    }
    return shown;
}

std::vector<CaptionRun> CaptionRuns(const ShownCaption& shown)
{
    std::vector<CaptionRun> runs;
    size_t from = 0;
    for (const size_t at : shown.underlined) {
        size_t end = at + 1;
        while (end < shown.text.size() && (static_cast<unsigned char>(shown.text[end]) & 0xC0) == 0x80)
            ++end; // a UTF-8 continuation byte
        if (at > from)
            runs.push_back({shown.text.substr(from, at - from), false});
        runs.push_back({shown.text.substr(at, end - at), true});
        from = end;
    }
    if (from < shown.text.size())
        runs.push_back({shown.text.substr(from), false});
    return runs;
}
