// Reading field texts into stored values, shared by the two runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace calc {

inline constexpr const char *kBadInputMessage = "Ошибка в исходных данных!";

// RealFromText rounded to double. Throws ConversionError, or FloatingPointError
// naming `what` when the value does not fit a double.
double ReadStoredReal(const std::string &text, std::string_view decimalSeparator, const char *what);

// Degrees text to radians, rounded to double. Same errors as ReadStoredReal.
double ReadStoredAngle(const std::string &text, std::string_view decimalSeparator,
                       const char *what);

} // namespace calc
