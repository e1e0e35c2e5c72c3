/*
 * Walks the format once, copying plain characters and replacing each conversion with the next
 * argument, padded to its width. Arguments are taken strictly left to right, and a mismatch in
 * number or type throws EConvertError, so no partly built text is returned. Errors raised through
 * Fail give the 0-based position of the conversion's percent sign.
 */
#include "rtl/Format.h"

namespace {

std::string Pad(const std::string& text, size_t width, bool leftAlign)
{
    // A longer text is kept whole, never cut; returning here also keeps the subtraction below from
    // wrapping.
    if (text.size() >= width)
        return text;
    const std::string spaces(width - text.size(), ' ');
    return leftAlign ? text + spaces : spaces + text;
}

[[noreturn]] void Fail(const std::string& format, size_t at, const std::string& why)
{
    throw EConvertError("format \"" + format + "\" at position " + std::to_string(at) + ": " + why);
}

} // namespace

std::string FormatArgs(const std::string& format, const std::vector<FormatArg>& args)
{
    std::string out;
    size_t nextArg = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        const size_t start = i++;
        if (i < format.size() && format[i] == '%') {
            out += '%';
            continue;
        }
        const bool leftAlign = i < format.size() && format[i] == '-';
        if (leftAlign)
            ++i;
        size_t width = 0;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
            width = width * 10 + static_cast<size_t>(format[i] - '0');
            // Checked after each digit, so width cannot overflow however many digits follow: 4096
            // passes, 4097 throws.
            if (width > 4096)
                Fail(format, start, "field width too large");
            ++i;
        }
        // A format ending in "%" or "%-5" stops here, before the switch reads format[i].
        if (i >= format.size())
            Fail(format, start, "unfinished conversion");
        if (nextArg >= args.size())
            Fail(format, start, "more conversions than the " + std::to_string(args.size()) + " arguments");
        const FormatArg& arg = args[nextArg++];
        switch (format[i]) {
        case 'd':
            if (!std::holds_alternative<int32_t>(arg))
                Fail(format, start, "%d needs an integer argument");
            out += Pad(std::to_string(std::get<int32_t>(arg)), width, leftAlign);
            break;
        case 's':
            if (!std::holds_alternative<std::string>(arg))
                Fail(format, start, "%s needs a string argument");
            out += Pad(std::get<std::string>(arg), width, leftAlign);
            break;
        default:
            Fail(format, start, std::string("unknown conversion '%") + format[i] + "'");
        }
    }
    // Too few arguments fail inside the loop; extra ones show only once the whole format is read.
    if (nextArg != args.size())
        throw EConvertError("format \"" + format + "\": " + std::to_string(args.size() - nextArg) +
                            " argument(s) left unused");
    return out;
}
