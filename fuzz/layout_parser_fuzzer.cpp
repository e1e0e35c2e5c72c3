// libFuzzer target for the layout's text form alone, with no window and no
// window system: any text is either parsed into a tree whose every value
// the property reader takes or refuses with a layout error, or refused
// itself; every line named, in the tree or in an error,
// is a line of the text. Nothing else may happen. Without widgets to build
// it runs a hundred times as many inputs a second as layout_fuzzer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "forms/layout_parser.h"
#include "forms/layout_reader.h"

namespace {

// memchr, not std::count: libc's search is not instrumented for coverage,
// which here would cost a tenth of the run.
int LineCount(std::string_view text)
{
    int lines = 1;
    for (const char* p = text.data(), *end = p + text.size();
         (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)))) != nullptr; ++p)
        ++lines;
    return lines;
}

void ExpectLineOfText(int line, int lines, const char* what)
{
    if (line < 1 || line > lines) {
        std::fprintf(stderr, "%s names line %d of a text of %d lines\n", what, line, lines);
        std::abort();
    }
}

const TNotifyEvent kHandler = [](TObject*) {};

bool EndsWith(const std::string& text, std::string_view end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The enumerations' names the layout uses, as one enumeration.
enum LayoutName { poScreenCenter, poDesigned, DEFAULT_CHARSET, ANSI_CHARSET, ssVertical, ssNone, alBottom, alNone,
                  taCenter, taLeftJustify, crHandPoint, crDefault };

// The conversion a control's property of this kind and name asks for, as
// the controls pick theirs: the real layout reads without a refusal, and a
// refusal, an exception, costs more than the parse, so a run stays fast.
void ReadAsTheControlsDo(const LayoutPropertyReader& reader, const LayoutProperty& p, int lines)
{
    try {
        switch (p.value.kind) {
        case LayoutValue::Integer:
            if (EndsWith(p.name, "Color"))
                reader.Color(p);
            else
                reader.Integer(p);
            break;
        case LayoutValue::String:
            reader.String(p);
            break;
        case LayoutValue::Identifier:
            if (EndsWith(p.name, "Color"))
                reader.Color(p);
            else if (p.name.compare(0, 2, "On") == 0)
                reader.Event(p);
            else if (p.value.text == "True" || p.value.text == "False")
                reader.Boolean(p);
            else
                reader.Enum<LayoutName>(
                    p, {{"poScreenCenter", poScreenCenter}, {"poDesigned", poDesigned},
                        {"DEFAULT_CHARSET", DEFAULT_CHARSET}, {"ANSI_CHARSET", ANSI_CHARSET}, {"ssVertical", ssVertical},
                        {"ssNone", ssNone}, {"alBottom", alBottom}, {"alNone", alNone}, {"taCenter", taCenter},
                        {"taLeftJustify", taLeftJustify}, {"crHandPoint", crHandPoint}, {"crDefault", crDefault}});
            break;
        case LayoutValue::Set:
            reader.Flags(p, {{"fsBold", 1}, {"fsItalic", 2}, {"fsUnderline", 4}, {"fsStrikeOut", 8}});
            break;
        case LayoutValue::StringList:
            reader.Strings(p);
            break;
        }
    } catch (const ELayoutError& error) {
        ExpectLineOfText(error.Line(), lines, "a refused value");
    }
}

void ReadObject(const LayoutPropertyReader& reader, const LayoutObject& object, int lines)
{
    ExpectLineOfText(object.line, lines, "an object");
    for (const LayoutProperty& p : object.properties) {
        ExpectLineOfText(p.line, lines, "a property");
        ReadAsTheControlsDo(reader, p, lines);
    }
    for (const LayoutObject& child : object.children)
        ReadObject(reader, child, lines);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int lines = LineCount(text);
    const LayoutPropertyReader reader(
        [](const std::string& name) { return name == "Button1Click" ? &kHandler : nullptr; });
    try {
        ReadObject(reader, ParseLayout(text), lines);
    } catch (const ELayoutError& error) {
        ExpectLineOfText(error.Line(), lines, "a refused layout");
    }
    return 0;
}
