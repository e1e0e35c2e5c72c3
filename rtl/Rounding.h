// Rounding to the nearest integer, halves to even: what the processor's
// default rounding mode does, made explicit so no caller depends on the
// floating-point environment.
#pragma once

#include <cstdint>

// Throws std::out_of_range for NaN or a value outside the 32-bit range.
int32_t Round(long double value);
