// Decimal digits of an extended value, rounded half away from zero from its
// 18-significant-digit expansion. Shared by the number-to-text forms.
#pragma once

#include <string>

namespace calc {

// |x| = 0.d1d2...d18 * 10^exponent, d1 not zero; digits empty when x is 0.
struct Expansion18
{
    std::string digits;
    int exponent = 0;
};

Expansion18 Expand18(long double x);

// |x| rounded to `decimals` places, as the digits of |x| * 10^decimals with at
// least decimals + 1 of them (leading zeros added).
std::string RoundedFixedDigits(long double x, int decimals);

// Adds one to a string of decimal digits; true when a new leading digit was needed.
bool IncrementDigits(std::string &digits);

} // namespace calc
