#include "fp_guard.h"

#include "errors.h"

#include <string>

namespace calc {

void CheckFpFaults(const char *what)
{
    const int raised = std::fetestexcept(kFpFaults);
    if (raised == 0) {
        return;
    }
    const char *fault = (raised & FE_INVALID) != 0
        ? "недопустимая операция (значение не определено)"
        : (raised & FE_DIVBYZERO) != 0 ? "деление на ноль"
                                       : "переполнение";
    ClearFpFaults();
    throw FloatingPointError(
        std::string("Ошибка вычислений с плавающей точкой при ") + what + ": " + fault + ".");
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
