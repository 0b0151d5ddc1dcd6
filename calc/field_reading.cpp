#include "field_reading.h"

#include "fp_guard.h"
#include "number_text.h"

namespace calc {

double ReadStoredReal(const std::string &text, std::string_view decimalSeparator, const char *what)
{
    return StoredDouble(RealFromText(text, decimalSeparator), what);
}

double ReadStoredAngle(const std::string &text, std::string_view decimalSeparator, const char *what)
{
    const long double degrees = RealFromText(text, decimalSeparator);
    ClearFpFaults();
    const volatile double radians = static_cast<double>(DegreesToRadians(degrees));
    CheckFpFaults(what);
    return radians;
}

} // namespace calc
