// The stored layout's text form, read into a tree:
//
//   object Form1: TForm1          an object: its name and class
//     Caption = 'It''s'           a property: integer, string, identifier,
//     Font.Style = [fsBold]       set in brackets, or string list in
//     Lines.Strings = (           parentheses; strings in single quotes,
//       'one'                     '' for a quote, #nn for a character code,
//       'two')                    pieces joined by adjacency or '+'
//     object Button1: TButton     nested objects
//     end
//   end
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class ELayoutError : public std::runtime_error {
public:
    ELayoutError(int line, const std::string& message);
    int Line() const { return line_; }

private:
    int line_;
};

struct LayoutValue {
    enum Kind { Integer, String, Identifier, Set, StringList };
    Kind kind = Integer;
    int32_t integer = 0;
    std::string text;               // String, Identifier
    std::vector<std::string> items; // Set (identifiers), StringList (strings)
};

struct LayoutProperty {
    std::string name; // dotted for nested properties: "Font.Height"
    LayoutValue value;
    int line = 0;
};

struct LayoutObject {
    std::string name;
    std::string className;
    std::vector<LayoutProperty> properties;
    std::vector<LayoutObject> children;
    int line = 0;
};

// Throws ELayoutError, naming the line, for anything that is not a
// well-formed layout with exactly one root object.
LayoutObject ParseLayout(std::string_view text);
