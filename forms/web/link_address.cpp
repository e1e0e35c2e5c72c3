/*
 * Splits the caption at spaces, trims closing punctuation from each word and keeps the latest one
 * IsWebAddress accepts.
 */
#include "forms/web/link_address.h"

#include "forms/web_address.h"

std::string LinkAddressIn(const std::string& shownCaption)
{
    std::string found;
    size_t start = 0;
    while (start < shownCaption.size()) {
        size_t end = shownCaption.find(' ', start);
        if (end == std::string::npos)
            end = shownCaption.size();
        std::string word = shownCaption.substr(start, end - start);
        while (!word.empty() && (word.back() == '.' || word.back() == ',' || word.back() == ')'))
            word.pop_back();
        if (IsWebAddress(word))
            found = word;
        // After the last word this is size() + 1, which ends the loop.
        start = end + 1;
    }
    return found;
}
