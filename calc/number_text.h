// Number texts: the two text-to-number conversions, the degree/radian convention
// and the three number-to-text forms. Texts are UTF-8.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace calc {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the calculations need the 80-bit extended type");

// Extended-precision pi used by the degree/radian conversions.
inline constexpr long double kPi = 3.1415926535897932385L;

// Leading blanks, optional sign, decimal digits or a hexadecimal form ("$", "x",
// "0x"); nothing after the digits. Throws ConversionError.
std::int32_t WholeFromText(std::string_view text);

// Leading blanks, optional sign, mantissa with at most one decimalSeparator,
// optional exponent, trailing blanks. Throws ConversionError.
long double RealFromText(std::string_view text, std::string_view decimalSeparator);

// (d * pi) / 180 and (r * 180) / pi, in extended precision.
long double DegreesToRadians(long double degrees);
long double RadiansToDegrees(long double radians);

// Protocol form: |x| rounded half away from zero to d decimals, "." as point,
// "-" when x is negative (a negative zero too), left-padded with blanks to w
// characters.
std::string FixedText(long double x, int w, int d);

// Plunge result label: "%3.3f" with the regional separator; no minus on a value
// that rounds to zero.
std::string LabelFixed3(long double x, std::string_view decimalSeparator);

// Los calculator's result: general form with at most 15 significant digits.
std::string LabelGeneral(long double x, std::string_view decimalSeparator);

// Whole numbers as plain decimal digits with "-" when negative.
std::string WholeText(std::int32_t value);

} // namespace calc
