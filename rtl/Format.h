// printf-style formatting into a std::string, type-checked at run time.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

// Raised for a format string that does not match its arguments; never a
// silent garbled text.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using FormatArg = std::variant<int32_t, std::string>;

// Conversions: %d (a 32-bit integer, decimal), %s (a string), %% (a percent
// sign). Between % and the letter: an optional '-' (left-align) and a minimum
// field width; a shorter text is padded with spaces, on the left unless '-'.
// "%2d" of 7 is " 7"; "%d" never pads.
std::string FormatArgs(const std::string& format, const std::vector<FormatArg>& args);

template <class... Args>
std::string Format(const std::string& format, const Args&... args)
{
    return FormatArgs(format, {FormatArg(args)...});
}
