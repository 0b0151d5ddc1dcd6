#include "decimal_digits.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace calc {

Expansion18 Expand18(long double x)
{
    Expansion18 result;
    x = std::fabs(x);
    if (x == 0 || !std::isfinite(x)) {
        return result;
    }
    // "d<point>ddddddddddddddddde+XXXX": the C library prints the exact
    // expansion, rounded. The point is the locale's, of one byte or more, so
    // the digits are taken from both ends of it and never depend on it.
    char text[64];
    std::snprintf(text, sizeof text, "%.17Le", x);
    const char *e = std::strchr(text, 'e');
    result.digits.reserve(18);
    result.digits.push_back(text[0]);
    result.digits.append(e - 17, 17);
    result.exponent = static_cast<int>(std::strtol(e + 1, nullptr, 10)) + 1;
    return result;
}

bool IncrementDigits(std::string &digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
    return true;
}

std::string RoundedFixedDigits(long double x, int decimals)
{
    if (decimals < 0) {
        decimals = 0;
    }
    const Expansion18 expansion = Expand18(x);
    const auto wanted = static_cast<std::size_t>(decimals) + 1;
    std::string digits;
    if (!expansion.digits.empty()) {
        // Digits kept: those of place 10^-decimals and above.
        const long kept = static_cast<long>(expansion.exponent) + decimals;
        if (kept >= 18) {
            digits = expansion.digits;
            digits.append(static_cast<std::size_t>(kept - 18), '0');
        } else if (kept >= 0) {
            digits = expansion.digits.substr(0, static_cast<std::size_t>(kept));
            if (expansion.digits[static_cast<std::size_t>(kept)] >= '5') {
                IncrementDigits(digits);
            }
        }
    }
    if (digits.size() < wanted) {
        digits.insert(0, wanted - digits.size(), '0');
    }
    return digits;
}

} // namespace calc
