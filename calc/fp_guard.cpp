#include "fp_guard.h"

#include "errors.h"

#include <string>

namespace calc {

namespace {

[[noreturn]] void ThrowFault(bool invalid, bool divisionByZero, const char *what)
{
    const char *fault = "переполнение";
    if (invalid)
        fault = "недопустимая операция (значение не определено)";
    else if (divisionByZero)
        fault = "деление на ноль";
    ClearFpFaults();
    throw FloatingPointError(
        std::string("Ошибка вычислений с плавающей точкой при ") + what + ": " + fault + ".");
}

} // namespace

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
    ThrowFault((status & 0x01) != 0, (status & 0x04) != 0, what);
}
#endif

double StoredDouble(long double value, const char *what)
{
    ClearFpFaults();
    // Volatile so that the rounding happens before the flags are read.
    const volatile double stored = static_cast<double>(value);
    CheckFpFaults(what);
    return stored;
}

} // namespace calc
