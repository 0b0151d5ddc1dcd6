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

// The same pair for code whose every operation is on long double (and its
// rounding to double): on x86 that is all x87, so its status word alone tells,
// at a fraction of the cost of the whole floating-point environment.
#if defined(__x86_64__) || defined(__i386__)
// Invalid operation, zero divide and overflow bits of the x87 status word.
inline constexpr unsigned short kX87Faults = 0x0D;
inline unsigned short X87Status()
{
    unsigned short status = 0;
    asm volatile("fnstsw %0" : "=am"(status)::"memory");
    return status;
}
// fnclex makes the next x87 operations wait for tens of nanoseconds, so it runs
// only when a fault flag is actually set.
inline void ClearExtendedFaults()
{
    if ((X87Status() & kX87Faults) != 0) {
        asm volatile("fnclex" ::: "memory");
    }
}
void ThrowOnX87Faults(unsigned short status, const char *what);
inline void CheckExtendedFaults(const char *what)
{
    const unsigned short status = X87Status();
    if ((status & kX87Faults) != 0) {
        ThrowOnX87Faults(status, what);
    }
}
#else
inline void ClearExtendedFaults()
{
    ClearFpFaults();
}
inline void CheckExtendedFaults(const char *what)
{
    CheckFpFaults(what);
}
#endif

// Rounds an extended value to double as a stored value; the rounding itself can
// overflow. Throws FloatingPointError naming `what`.
double StoredDouble(long double value, const char *what);

} // namespace calc
