#include "rtl/Rounding.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

// Only comparisons and exact conversions: where long double is emulated
// in software (WebAssembly's is 128 bits), floor, fmod and subtraction
// would each bring a routine of their own.
int32_t Round(long double value)
{
    if (std::isnan(value))
        throw std::out_of_range("cannot round NaN");
    // Out of this range no rounding gives a 32-bit integer; inside it the
    // conversion to 64 bits below is defined.
    if (!(value > -2147483649.0L && value < 2147483648.0L))
        throw std::out_of_range("value out of the 32-bit integer range");
    const int64_t whole = static_cast<int64_t>(value); // towards zero, exactly
    // whole + 1/2 and whole - 1/2, exactly: small integers halved.
    const long double halfAbove = static_cast<long double>(2 * whole + 1) / 2;
    const long double halfBelow = static_cast<long double>(2 * whole - 1) / 2;
    const bool odd = (whole & 1) != 0;
    int64_t rounded = whole;
    if (value > halfAbove || (value == halfAbove && odd))
        rounded = whole + 1;
    else if (value < halfBelow || (value == halfBelow && odd))
        rounded = whole - 1;
    if (rounded < INT32_MIN || rounded > INT32_MAX)
        throw std::out_of_range("value out of the 32-bit integer range");
    return static_cast<int32_t>(rounded);
}
