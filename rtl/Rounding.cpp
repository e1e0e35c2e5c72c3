#include "rtl/Rounding.h"

#include <cmath>
#include <limits>
#include <stdexcept>

int32_t Round(long double value)
{
    if (std::isnan(value))
        throw std::out_of_range("cannot round NaN");
    long double floor = std::floor(value);
    const long double fraction = value - floor;
    if (fraction > 0.5L || (fraction == 0.5L && std::fmod(floor, 2.0L) != 0.0L))
        floor += 1.0L;
    if (floor < std::numeric_limits<int32_t>::min() || floor > std::numeric_limits<int32_t>::max())
        throw std::out_of_range("value out of the 32-bit integer range");
    return static_cast<int32_t>(floor);
}
