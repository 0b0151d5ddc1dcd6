/*
 * Turns raised floating-point flags into exceptions and keeps the x87 at 64-bit precision for a
 * scope. The check of the standard flags and that of the x87 status word both end in ThrowFault,
 * which reports a single fault. Flags are sticky, so they must be cleared before the arithmetic
 * being checked.
 */
#include "fp_guard.h"

#include "errors.h"

#include <string>

namespace calc {

namespace {

[[noreturn]] void ThrowFault(bool invalid, bool divisionByZero, const char *what)
{
    FpFault fault = FpFault::Overflow;
    // Several flags may be up at once: invalid outranks division by zero, and overflow is what
    // remains.
    if (invalid)
        fault = FpFault::Invalid;
    else if (divisionByZero)
        fault = FpFault::DivisionByZero;
    // Cleared before the throw, so a reported fault cannot trip a later check.
    ClearFpFaults();
    throw FloatingPointError(FloatingPointMessage(what, fault));
}

} // namespace

std::string FloatingPointMessage(const char *what, FpFault fault)
{
    const char *words = "переполнение";
    if (fault == FpFault::Invalid)
        words = "недопустимая операция (значение не определено)";
    else if (fault == FpFault::DivisionByZero)
        words = "деление на ноль";
    return std::string("Ошибка вычислений с плавающей точкой при ") + what + ": " + words + ".";
}

void CheckFpFaults(const char *what)
{
    const int raised = std::fetestexcept(kFpFaults);
    if (raised != 0) {
        ThrowFault((raised & FE_INVALID) != 0, (raised & FE_DIVBYZERO) != 0, what);
    }
}

#if defined(__x86_64__) || defined(__i386__)
void ThrowOnX87Faults(unsigned short status, const char *what)
{
    // A status with only 0x08 set passes both tests as false and is reported as overflow.
    ThrowFault((status & 0x01) != 0, (status & 0x04) != 0, what);
}
#endif

ExtendedPrecision::ExtendedPrecision()
{
#if defined(__x86_64__) || defined(__i386__)
    m_previous = X87Control();
    if ((m_previous & kX87PrecisionMask) != kX87Precision64) {
        // OR is enough because the 64-bit setting has both precision bits set: 0x027F becomes
        // 0x037F.
        SetX87Control(static_cast<unsigned short>(m_previous | kX87Precision64));
        if ((X87Control() & kX87PrecisionMask) != kX87Precision64) {
            throw FloatingPointError("Не удалось включить расширенную точность вычислений "
                                     "с плавающей точкой (64 бита мантиссы).");
        }
    }
#endif
}

ExtendedPrecision::~ExtendedPrecision()
{
#if defined(__x86_64__) || defined(__i386__)
    if (X87Control() != m_previous) {
        SetX87Control(m_previous);
    }
#endif
}

double StoredDouble(long double value, const char *what)
{
    ClearFpFaults();
    // Volatile so that the rounding happens before the flags are read.
    const volatile double stored = static_cast<double>(value);
    CheckFpFaults(what);
    return stored;
}

} // namespace calc
