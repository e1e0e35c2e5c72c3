// The arithmetic that adapts a stored layout to the screen.
#pragma once

#include "forms/Controls.h"

// number * numerator / denominator, rounded to the nearest integer with
// halves away from zero; throws std::overflow_error when the result does
// not fit an int.
int ScaleValue(int number, int numerator, int denominator);

// Scales a control's rectangle by m/d: left and top directly, width and
// height through the right and bottom edges, so neighbours stay flush.
TRect ScaleRect(const TRect& rect, int m, int d);
