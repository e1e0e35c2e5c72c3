#pragma once

#include "rtl/Classes.h"

// Appends one line "A+B=1000 (13*K + 41*M = 1000)" for every pair of positive
// integers K and M with 13K + 41M = 1000, in ascending K. Only appends; never
// reads or changes what `Lines` already holds.
void SearchCoefficientPairs(TStrings& Lines);
