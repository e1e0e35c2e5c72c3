#include "puzzles/ReversedTemperatures.h"

#include <cstdint>

#include "rtl/Format.h"
#include "rtl/Rounding.h"

void SearchReversedTemperatures(TStrings& Lines)
{
    for (int32_t F = 10; F <= 99; ++F) {
        // The quotient's fraction is a whole number of ninths, never a half,
        // so the rounding can never meet a tie.
        const int32_t C = Round(static_cast<long double>((F - 32) * 5) / 9.0L);
        const int32_t R = F / 10 + (F % 10) * 10;
        if (C > 10 && C < 99 && C == R)
            Lines.Add(Format("F:%2d  C:%2d", F, C));
    }
}
