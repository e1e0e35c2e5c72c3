#include "forms/caption_text.h"

ShownCaption ShowCaption(const std::string& caption)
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
        if (caption[i] != '&')
            shown.underlined.push_back(shown.text.size());
        shown.text += caption[i];
    }
    return shown;
}
