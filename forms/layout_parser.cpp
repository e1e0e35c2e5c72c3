/*
 * Reads the layout text in a single forward pass, by recursive descent, into a tree of objects
 * that own their strings. ParseRoot demands one object and nothing after it; ParseObject collects
 * properties and calls itself for nested objects, and ParseValue picks a value's kind from its
 * first character. The methods share one position and one line counter, and each starts where the
 * one before it stopped. The first error throws, so a caller gets a whole tree or none.
 */
#include "forms/layout_parser.h"

#include <cctype>
#include <limits>

// The line goes into the message and is also kept as a number, so a catcher can use it without
// taking the text apart.
ELayoutError::ELayoutError(int line, const std::string& message)
    : std::runtime_error("layout line " + std::to_string(line) + ": " + message), line_(line)
{
}

namespace {

// Deep enough for any real form; keeps hostile input from exhausting the stack.
constexpr int kMaxNesting = 32;

// The cast matters: passing a negative char, such as a UTF-8 byte where char is signed, to
// std::isalpha is undefined behaviour.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Writes one code point as one to four bytes: the lead byte carries the length and the top bits,
// and each following byte carries six more. Code 233 (0xE9) becomes 0xC3 0xA9. Surrogates and
// codes above 0x10FFFF are not checked here; ParseString refuses them before calling.
void AppendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Good for one parse, since the position is not reset. It holds only a view, so the text must
// outlive the parser.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    LayoutObject ParseRoot()
    {
        SkipSpace();
        if (AtEnd())
            Fail("the layout is empty");
        LayoutObject root = ParseObject(0);
        SkipSpace();
        if (!AtEnd())
            Fail("text after the last 'end'");
        return root;
    }

private:
    // Reports the line reached so far, which for a value running over several lines may lie below
    // the line where it began.
    [[noreturn]] void Fail(const std::string& message) const { throw ELayoutError(line_, message); }

    bool AtEnd() const { return pos_ >= text_.size(); }
    // The '\0' at the end matches no name character, digit or punctuation, so scanning loops stop
    // there without a test of their own. A real NUL in the text looks the same, so AtEnd decides
    // where the difference matters.
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

    // The only place that steps over a line break, which keeps line_ right. Code that consumed
    // '\n' elsewhere would shift the line of later errors.
    void SkipSpace()
    {
        while (!AtEnd()) {
            const char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++pos_;
            } else {
                break;
            }
        }
    }

    // Skips spaces and tabs only: a value's pieces may not run across lines
    // unless joined with '+'.
    void SkipBlanks()
    {
        while (!AtEnd() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r'))
            ++pos_;
    }

    std::string Word()
    {
        if (!IsIdentStart(Peek()))
            Fail(AtEnd() ? "unexpected end of the layout" : std::string("expected a name, found '") + Peek() + "'");
        const size_t start = pos_;
        while (IsIdentChar(Peek()))
            ++pos_;
        return std::string(text_.substr(start, pos_ - start));
    }

    // A name with dotted parts: Font.Height, Lines.Strings.
    std::string DottedName()
    {
        std::string name = Word();
        while (Peek() == '.') {
            ++pos_;
            name += '.';
            name += Word();
        }
        return name;
    }

    void Expect(char c, const char* what)
    {
        // Allows blanks before the character but not a line break, so the ':' or '=' must stand on
        // the same line as the name before it.
        SkipBlanks();
        if (Peek() != c)
            Fail(std::string("expected ") + what);
        ++pos_;
    }

    LayoutObject ParseObject(int depth)
    {
        // The root has depth 0, so 33 levels pass and the next one fails, before any more
        // recursion.
        if (depth > kMaxNesting)
            Fail("objects nested too deeply");
        LayoutObject object;
        object.line = line_;
        if (Word() != "object")
            Fail("expected 'object'");
        SkipBlanks();
        object.name = Word();
        Expect(':', "':' after the object's name");
        SkipBlanks();
        object.className = Word();
        EndOfLine();
        for (;;) {
            SkipSpace();
            if (AtEnd())
                Fail("missing 'end' for object '" + object.name + "' of line " + std::to_string(object.line));
            // Kept so the parser can step back when the word turns out to be 'object'. The line is
            // noted now because a string list or a '+' can move line_ on before the property is
            // stored.
            const size_t start = pos_;
            const int startLine = line_;
            const std::string word = DottedName();
            // 'end' and 'object' are matched as whole dotted names, so neither can name a
            // property, while 'end.x' still could.
            if (word == "end") {
                EndOfLine();
                return object;
            }
            if (word == "object") {
                // ParseObject reads the keyword itself, so the position returns to its start.
                // line_ needs no such step, as a name holds no line break.
                pos_ = start;
                object.children.push_back(ParseObject(depth + 1));
                continue;
            }
            LayoutProperty property;
            property.name = word;
            property.line = startLine;
            Expect('=', "'=' after the property name '" + word + "'");
            SkipBlanks();
            property.value = ParseValue();
            EndOfLine();
            object.properties.push_back(std::move(property));
        }
    }

    void Expect(char c, const std::string& what) { Expect(c, what.c_str()); }

    void EndOfLine()
    {
        // Leaves the line break unread, so that SkipSpace counts it.
        SkipBlanks();
        if (!AtEnd() && Peek() != '\n')
            Fail(std::string("unexpected '") + Peek() + "' at the end of the line");
    }

    LayoutValue ParseValue()
    {
        LayoutValue value;
        const char c = Peek();
        if (c == '\'' || c == '#') {
            value.kind = LayoutValue::String;
            value.text = ParseString();
        } else if (c == '-' || IsDigit(c) || c == '$') {
            value.kind = LayoutValue::Integer;
            value.integer = ParseInteger();
        } else if (IsIdentStart(c)) {
            value.kind = LayoutValue::Identifier;
            value.text = DottedName();
        } else if (c == '[') {
            value.kind = LayoutValue::Set;
            ++pos_;
            SkipBlanks();
            // '[]' is an empty set. Once an item has been read, a comma must be followed by
            // another name, so '[a,]' fails. Only blanks are skipped, which keeps a set on one
            // line.
            if (Peek() != ']') {
                for (;;) {
                    SkipBlanks();
                    value.items.push_back(Word());
                    SkipBlanks();
                    if (Peek() == ']')
                        break;
                    Expect(',', "',' or ']' in a set");
                }
            }
            ++pos_;
        } else if (c == '(') {
            value.kind = LayoutValue::StringList;
            ++pos_;
            // Items have no separator but the line break: 'a' and 'b' on two lines are two items,
            // while side by side on one line ParseString joins them into the single item 'ab'.
            for (;;) {
                SkipSpace();
                if (AtEnd())
                    Fail("unterminated string list");
                if (Peek() == ')')
                    break;
                if (Peek() != '\'' && Peek() != '#')
                    Fail("expected a string or ')' in a string list");
                value.items.push_back(ParseString());
            }
            ++pos_;
        } else {
            Fail(AtEnd() || c == '\n' ? "a property without a value" : std::string("unexpected '") + c + "' in a value");
        }
        return value;
    }

    int32_t ParseInteger()
    {
        const bool negative = Peek() == '-';
        if (negative)
            ++pos_;
        const bool hex = Peek() == '$';
        if (hex)
            ++pos_;
        const int base = hex ? 16 : 10;
        int64_t value = 0;
        size_t digits = 0;
        // Counts digits so that a lone '-' or '$' is refused. '$1F' gives 1, then 1 * 16 + 15 =
        // 31.
        for (;; ++pos_, ++digits) {
            const char c = Peek();
            int digit;
            if (IsDigit(c))
                digit = c - '0';
            else if (hex && std::isxdigit(static_cast<unsigned char>(c)))
                digit = std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
            else
                break;
            value = value * base + digit;
            // Tested after each digit, so the 64-bit value cannot overflow however long the number
            // is. The limit is the unsigned 32-bit one because hex may use all 32 bits; the signed
            // range is checked further down.
            if (value > int64_t{std::numeric_limits<uint32_t>::max()})
                Fail("number out of range");
        }
        if (digits == 0)
            Fail("expected a number");
        // Without this, '12px' would be read as 12 and the error would come later, from whatever
        // reads the rest.
        if (IsIdentChar(Peek()))
            Fail(std::string("unexpected '") + Peek() + "' in a number");
        // Unsigned hex keeps its bit pattern, so $FF000000 becomes -16777216. Decimal 4278190080,
        // the same value, fails the signed check below.
        if (hex && !negative)
            return static_cast<int32_t>(static_cast<uint32_t>(value)); // $FF000000 and the like
        if (negative)
            value = -value;
        if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
            Fail("number out of range");
        return static_cast<int32_t>(value);
    }

    // Quoted pieces and #codes side by side form one string; a '+' at the
    // end of a line continues it on the next.
    std::string ParseString()
    {
        std::string out;
        for (;;) {
            if (Peek() == '\'') {
                ++pos_;
                for (;;) {
                    // A quoted piece must close on its own line, so a forgotten quote is reported
                    // there instead of swallowing the lines that follow.
                    if (AtEnd() || Peek() == '\n')
                        Fail("unterminated string");
                    const char c = text_[pos_++];
                    if (c == '\'') {
                        // A quote followed by another stands for one: in 'It''s' the first is
                        // added to the text and the second skipped. A quote followed by anything
                        // else closes the piece.
                        if (Peek() != '\'')
                            break;
                        ++pos_;
                    }
                    out += c;
                }
            } else if (Peek() == '#') {
                ++pos_;
                uint32_t code = 0;
                size_t digits = 0;
                // Eight digits reach at most 99999999, which fits 32 bits; a ninth digit is
                // refused below instead of being taken as text.
                while (IsDigit(Peek()) && digits < 8) {
                    code = code * 10 + static_cast<uint32_t>(Peek() - '0');
                    ++pos_;
                    ++digits;
                }
                if (digits == 0 || IsDigit(Peek()))
                    Fail("bad character code after '#'");
                if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                    Fail("character code #" + std::to_string(code) + " is not allowed");
                AppendUtf8(out, code);
            } else {
                break;
            }
            SkipBlanks();
            // Only '+' lets a string cross a line break, since SkipSpace runs after it alone. A
            // string piece must follow, so a trailing '+' is an error.
            if (Peek() == '+') {
                ++pos_;
                SkipSpace();
                if (Peek() != '\'' && Peek() != '#')
                    Fail("expected a string after '+'");
            }
        }
        return out;
    }

    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
};

} // namespace

LayoutObject ParseLayout(std::string_view text) { return Parser(text).ParseRoot(); }
