#include "decimal_digits.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace calc {

namespace {

// The C library formats numbers in the thread's locale, which the application
// sets from the environment; the offsets below need the C locale's one-byte
// point, so the call runs in that locale whatever the user's settings are.
class CNumericLocale
{
public:
    CNumericLocale()
        : m_previous(uselocale(CLocale()))
    { }
    ~CNumericLocale() { uselocale(m_previous); }
    CNumericLocale(const CNumericLocale &) = delete;
    CNumericLocale &operator=(const CNumericLocale &) = delete;

private:
    static locale_t CLocale()
    {
        // The C locale always exists; made once and kept for the process.
        static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        return c;
    }
    locale_t m_previous;
};

} // namespace

Expansion18 Expand18(long double x)
{
    Expansion18 result;
    x = std::fabs(x);
    if (x == 0 || !std::isfinite(x)) {
        return result;
    }
    // "d.ddddddddddddddddde+XXXX": glibc prints the exact expansion, rounded.
    char text[48];
    {
        const CNumericLocale inC;
        std::snprintf(text, sizeof text, "%.17Le", x);
    }
    result.digits.reserve(18);
    result.digits.push_back(text[0]);
    result.digits.append(text + 2, 17);
    result.exponent = static_cast<int>(std::strtol(text + 20, nullptr, 10)) + 1;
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
