#pragma once

#include <string>

// The exact binary value rounded once to `decimals` places, an exact tie
// rounded away from zero: 0.125 -> "0.13", 2.675 (stored as 2.67499...) -> "2.67".
// TextNumber::fixed() is this for Qt text; pavotool prints it directly.
std::string fixedDecimal(double value, int decimals);
