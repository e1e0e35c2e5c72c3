#pragma once

#include "rtl/Classes.h"

// Appends one line "F:%2d  C:%2d" for every two-digit Fahrenheit temperature
// whose reversed digits give its Centigrade value, rounded, in ascending F.
// Only appends; never reads or changes what `Lines` already holds.
void SearchReversedTemperatures(TStrings& Lines);
