// Floating-point faults that stop a calculation: invalid operation, division by
// zero and overflow. Underflow and inexact results are not faults.
#pragma once

#include <cfenv>

namespace calc {

inline constexpr int kFpFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Call before the checked arithmetic, so that flags raised elsewhere do not count.
inline void ClearFpFaults()
{
    std::feclearexcept(kFpFaults);
}

// Throws FloatingPointError naming `what` (a Russian phrase such as "расчёте Los")
// and the fault if one of the fault flags is raised.
void CheckFpFaults(const char *what);

// Rounds an extended value to double as a stored value; the rounding itself can
// overflow. Throws FloatingPointError naming `what`.
double StoredDouble(long double value, const char *what);

} // namespace calc
