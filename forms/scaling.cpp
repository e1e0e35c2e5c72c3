#include "forms/scaling.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        throw std::invalid_argument("MulDiv by zero");
    int64_t product = int64_t{number} * numerator;
    int64_t d = denominator;
    if (d < 0) {
        product = -product;
        d = -d;
    }
    const int64_t magnitude = (2 * (product < 0 ? -product : product) + d) / (2 * d);
    const int64_t q = product < 0 ? -magnitude : magnitude;
    if (q < std::numeric_limits<int>::min() || q > std::numeric_limits<int>::max())
        throw std::overflow_error("MulDiv result out of range");
    return static_cast<int>(q);
}

TRect ScaleRect(const TRect& rect, int m, int d)
{
    const int left = MulDiv(rect.Left, m, d);
    const int top = MulDiv(rect.Top, m, d);
    return {left, top, MulDiv(rect.Right(), m, d) - left, MulDiv(rect.Bottom(), m, d) - top};
}
