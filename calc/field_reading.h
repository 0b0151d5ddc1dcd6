// Reading field texts into stored values, shared by the two runs. A text that
// is no number throws ConversionError naming its field.
#pragma once

#include "input_field.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace calc {

inline constexpr const char *kBadInputMessage = "Ошибка в исходных данных!";

// WholeFromText. Throws ConversionError.
std::int32_t ReadWhole(const std::string &text, InputField field);

// RealFromText rounded to double. Throws ConversionError, or FloatingPointError
// naming `what` when the value does not fit a double.
double ReadStoredReal(const std::string &text, std::string_view decimalSeparator, InputField field,
                      const char *what);

// Degrees text to radians, rounded to double. Same errors as ReadStoredReal.
double ReadStoredAngle(const std::string &text, std::string_view decimalSeparator, InputField field,
                       const char *what);

} // namespace calc
