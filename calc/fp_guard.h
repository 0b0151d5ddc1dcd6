// Floating-point faults that stop a calculation: invalid operation, division by
// zero and overflow. Underflow and inexact results are not faults.
#pragma once

#include <cfenv>
#include <string>

namespace calc {

enum class FpFault
{
    Invalid,
    DivisionByZero,
    Overflow
};

// The message of FloatingPointError: "Ошибка вычислений с плавающей точкой
// при <what>: <the fault's words>." The help quotes it from here too.
std::string FloatingPointMessage(const char *what, FpFault fault);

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

// The calculations' long double is the x87's 64-bit significand only while the
// precision control says so. Linux starts every thread that way; on Windows a
// thread or a loaded DLL may leave it at 53 bits (Direct3D does). Set for the
// scope of one calculation run, checked, and put back as it was.
class ExtendedPrecision
{
public:
    ExtendedPrecision();
    ~ExtendedPrecision();
    ExtendedPrecision(const ExtendedPrecision &) = delete;
    ExtendedPrecision &operator=(const ExtendedPrecision &) = delete;

private:
    unsigned short m_previous = 0;
};

#if defined(__x86_64__) || defined(__i386__)
// The precision-control bits of the x87 control word, and their 64-bit setting.
inline constexpr unsigned short kX87PrecisionMask = 0x0300;
inline constexpr unsigned short kX87Precision64 = 0x0300;
inline unsigned short X87Control()
{
    unsigned short control = 0;
    asm volatile("fnstcw %0" : "=m"(control)::"memory");
    return control;
}
inline void SetX87Control(unsigned short control)
{
    asm volatile("fldcw %0" ::"m"(control) : "memory");
}
#endif

// Rounds an extended value to double as a stored value; the rounding itself can
// overflow. Throws FloatingPointError naming `what`.
double StoredDouble(long double value, const char *what);

} // namespace calc
