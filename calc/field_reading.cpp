/*
 * Turns field texts into numbers ready to store. Parsing runs inside InField, which adds the field
 * to a conversion error; real values are then rounded to double under a check for floating-point
 * faults, whose errors name the phrase `what` instead of the field.
 */
#include "field_reading.h"

#include "errors.h"
#include "fp_guard.h"
#include "number_text.h"

namespace calc {

namespace {

// What read throws as a conversion error now names the field.
template<class Read> auto InField(InputField field, Read read)
{
    try {
        return read();
    } catch (const ConversionError &error) {
        throw ConversionError(error, field);
    }
}

} // namespace

std::int32_t ReadWhole(const std::string &text, InputField field)
{
    return InField(field, [&] { return WholeFromText(text); });
}

double ReadStoredReal(const std::string &text, std::string_view decimalSeparator, InputField field,
                      const char *what)
{
    const long double value = InField(field, [&] { return RealFromText(text, decimalSeparator); });
    return StoredDouble(value, what);
}

double ReadStoredAngle(const std::string &text, std::string_view decimalSeparator, InputField field,
                       const char *what)
{
    const long double degrees
        = InField(field, [&] { return RealFromText(text, decimalSeparator); });
    // Cleared only after parsing, so that just the conversion to radians and its rounding are
    // judged; volatile forces both before the check.
    ClearFpFaults();
    const volatile double radians = static_cast<double>(DegreesToRadians(degrees));
    CheckFpFaults(what);
    return radians;
}

} // namespace calc
