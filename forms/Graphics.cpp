/*
 * Looks up a colour by its layout name in a table built on the first call; the match is exact,
 * case included, and an unlisted name gives nullopt.
 */
#include "forms/Graphics.h"

#include <map>

std::optional<TColor> ColorFromName(const std::string& name)
{
    static const std::map<std::string, TColor> names = {
        {"clWindow", clWindow}, {"clWindowText", clWindowText}, {"clBtnFace", clBtnFace},
        {"clBtnText", clBtnText}, {"clBlack", clBlack},           {"clWhite", clWhite},
        {"clRed", clRed},         {"clGreen", clGreen},           {"clBlue", clBlue},
    };
    const auto found = names.find(name);
    if (found == names.end())
        return std::nullopt;
    return found->second;
}
