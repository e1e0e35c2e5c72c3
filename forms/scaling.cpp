/*
 * Scales in 64 bits and narrows to int only after a range check, so a result that does not fit
 * throws instead of wrapping; rectangles go through the same function edge by edge.
 */
#include "forms/scaling.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

int ScaleValue(int number, int numerator, int denominator)
{
    if (denominator == 0)
        throw std::invalid_argument("ScaleValue by zero");
    // |product| <= 2^62 and 0 < d <= 2^31: none of the steps below overflows.
    int64_t product = int64_t{number} * numerator;
    int64_t d = denominator;
    if (d < 0) {
        product = -product;
        d = -d;
    }
    int64_t q = product / d; // truncated towards zero
    const int64_t remainder = product % d;
    // The sign comes from the product because q may be 0: -1/2 truncates to 0 with remainder -1,
    // and 2 >= 2 moves it to -1.
    if (2 * (remainder < 0 ? -remainder : remainder) >= d)
        q += product < 0 ? -1 : 1;
    if (q < std::numeric_limits<int>::min() || q > std::numeric_limits<int>::max())
        throw std::overflow_error("ScaleValue result out of range");
    return static_cast<int>(q);
}

TRect ScaleRect(const TRect& rect, int m, int d)
{
    const int left = ScaleValue(rect.Left, m, d);
    const int top = ScaleValue(rect.Top, m, d);
    const auto extent = [](int from, int to) {
        const int64_t length = int64_t{to} - from;
        if (length < std::numeric_limits<int>::min() || length > std::numeric_limits<int>::max())
            throw std::overflow_error("scaled rectangle out of range");
        return static_cast<int>(length);
    };
    // Edges 1, 2 and 3 at 3/2 become 2, 3 and 5: two touching widths of 1 turn into 1 and 2, with
    // no gap.
    return {left, top, extent(left, ScaleValue(rect.Right(), m, d)), extent(top, ScaleValue(rect.Bottom(), m, d))};
}
