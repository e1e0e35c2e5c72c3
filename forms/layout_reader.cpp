/*
 * Checks a parsed property's kind and then converts its value to the type a setting needs. The
 * accepted names come from outside: Enum and Flags take a table from the caller, and Event asks
 * the lookup given at construction. A value that does not suit ends in Fail, which throws
 * ELayoutError with the line the property carries. No call changes the reader, so properties may
 * be read in any order.
 */
#include "forms/layout_reader.h"

namespace {

const char* KindName(LayoutValue::Kind kind)
{
    switch (kind) {
    case LayoutValue::Integer: return "a number";
    case LayoutValue::String: return "a string";
    case LayoutValue::Identifier: return "a name";
    case LayoutValue::Set: return "a set";
    case LayoutValue::StringList: return "a string list";
    }
    return "a value";
}

void ExpectKind(const LayoutProperty& p, LayoutValue::Kind kind)
{
    // A number given for Caption reads 'Caption takes a string, not a number'.
    if (p.value.kind != kind)
        LayoutPropertyReader::Fail(p, p.name + " takes " + KindName(kind) + ", not " + KindName(p.value.kind));
}

} // namespace

void LayoutPropertyReader::Fail(const LayoutProperty& p, const std::string& message)
{
    throw ELayoutError(p.line, message);
}

int32_t LayoutPropertyReader::Integer(const LayoutProperty& p) const
{
    ExpectKind(p, LayoutValue::Integer);
    return p.value.integer;
}

std::string LayoutPropertyReader::String(const LayoutProperty& p) const
{
    ExpectKind(p, LayoutValue::String);
    return p.value.text;
}

// The reference points into the property, so it must not outlive p.
const std::string& LayoutPropertyReader::Identifier(const LayoutProperty& p) const
{
    ExpectKind(p, LayoutValue::Identifier);
    return p.value.text;
}

bool LayoutPropertyReader::Boolean(const LayoutProperty& p) const
{
    // Spelling is matched exactly, so 'true' is refused.
    return Enum<bool>(p, {{"True", true}, {"False", false}});
}

TColor LayoutPropertyReader::Color(const LayoutProperty& p) const
{
    // The parser delivers $FF000000 as a negative number; the mask still sees its high byte, so it
    // is refused. $00FF0000 passes as 16711680.
    if (p.value.kind == LayoutValue::Integer) {
        // Plain colours are 0x00BBGGRR; the high byte only marks system colours.
        if ((p.value.integer & 0xFF000000) != 0)
            Fail(p, "colour " + std::to_string(p.value.integer) + " is out of range");
        return p.value.integer;
    }
    const std::string& name = Identifier(p);
    if (const auto color = ColorFromName(name))
        return *color;
    Fail(p, "unknown colour '" + name + "'");
}

std::vector<std::string> LayoutPropertyReader::Strings(const LayoutProperty& p) const
{
    ExpectKind(p, LayoutValue::StringList);
    return p.value.items;
}

TNotifyEvent LayoutPropertyReader::Event(const LayoutProperty& p) const
{
    const std::string& name = Identifier(p);
    // A null pointer means the name is unknown. The handler is returned by value, so the caller
    // holds its own copy.
    if (const TNotifyEvent* handler = handlers_(name))
        return *handler;
    Fail(p, "the form has no handler '" + name + "'");
}

unsigned LayoutPropertyReader::Flags(const LayoutProperty& p,
                                     std::initializer_list<std::pair<const char*, unsigned>> names) const
{
    ExpectKind(p, LayoutValue::Set);
    unsigned flags = 0;
    // With table values 1 and 2, naming both gives 3. An empty set gives 0, and a repeated name
    // changes nothing because the bits are or-ed.
    for (const auto& item : p.value.items) {
        bool known = false;
        for (const auto& [candidate, value] : names) {
            if (item == candidate) {
                flags |= value;
                known = true;
            }
        }
        if (!known)
            Fail(p, "'" + item + "' is not a member of " + p.name);
    }
    return flags;
}
