#include "puzzles/CoefficientPairs.h"

#include <cstdint>

#include "rtl/Format.h"

void SearchCoefficientPairs(TStrings& Lines)
{
    int32_t A = 13; // 13K, K from 1
    do {
        // The inner walk stops at the first sum past 1000, so at most one B
        // per A can hit it.
        for (int32_t B = 41; A + B <= 1000; B += 41) { // 41M, M from 1
            if (A + B == 1000)
                Lines.Add(Format("%d+%d=1000 (13*%d + 41*%d = 1000)", A, B, A / 13, B / 41));
        }
        A += 13;
    } while (A < 1000);
}
