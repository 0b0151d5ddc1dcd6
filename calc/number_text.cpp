// The two text-to-number conversions and the degree/radian convention.
#include "number_text.h"

#include "errors.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace calc {

namespace {

std::size_t SkipBlanks(std::string_view text, std::size_t pos)
{
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
    return pos;
}

bool IsDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

int HexDigitValue(char c)
{
    if (IsDecimalDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

[[noreturn]] void ThrowNotWhole(std::string_view text)
{
    throw ConversionError("«" + std::string(text) + "» не является целым числом");
}

[[noreturn]] void ThrowNotReal(std::string_view text)
{
    throw ConversionError("«" + std::string(text) + "» не является числом");
}

} // namespace

std::int32_t WholeFromText(std::string_view text)
{
    std::size_t pos = SkipBlanks(text, 0);
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    int base = 10;
    if (pos < text.size() && (text[pos] == '$' || text[pos] == 'x' || text[pos] == 'X')) {
        base = 16;
        pos += 1;
    } else if (pos + 1 < text.size() && text[pos] == '0'
               && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    if (pos == text.size()) {
        ThrowNotWhole(text);
    }
    // The magnitude is checked against the limit of its sign after every digit,
    // so it never exceeds 2^31 and any number of leading zeros is fine.
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    std::uint64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = base == 16 ? HexDigitValue(text[pos])
                                     : (IsDecimalDigit(text[pos]) ? text[pos] - '0' : -1);
        if (digit < 0) {
            ThrowNotWhole(text);
        }
        magnitude
            = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        if (magnitude > limit) {
            ThrowNotWhole(text);
        }
    }
    const auto value = static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(negative ? -value : value);
}

long double RealFromText(std::string_view text, std::string_view decimalSeparator)
{
    std::size_t pos = SkipBlanks(text, 0);
    std::size_t end = text.size();
    while (end > pos && text[end - 1] == ' ') {
        --end;
    }
    bool negative = false;
    if (pos < end && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }

    // The mantissa becomes a whole number of significant digits and a power of
    // ten: value = digits * 10^scale. Leading zeros are dropped.
    std::string digits;
    std::int64_t scale = 0;
    bool anyDigit = false;
    bool afterSeparator = false;
    while (pos < end) {
        const char c = text[pos];
        if (IsDecimalDigit(c)) {
            anyDigit = true;
            if (c != '0' || !digits.empty()) {
                digits.push_back(c);
            }
            if (afterSeparator) {
                --scale;
            }
            ++pos;
        } else if (!afterSeparator && !decimalSeparator.empty()
                   && text.substr(pos, end - pos).starts_with(decimalSeparator)) {
            afterSeparator = true;
            pos += decimalSeparator.size();
        } else {
            break;
        }
    }
    if (!anyDigit) {
        ThrowNotReal(text);
    }

    if (pos < end && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        bool exponentNegative = false;
        if (pos < end && (text[pos] == '+' || text[pos] == '-')) {
            exponentNegative = text[pos] == '-';
            ++pos;
        }
        if (pos == end || !IsDecimalDigit(text[pos])) {
            ThrowNotReal(text);
        }
        // Saturates far beyond any exponent that still gives a finite non-zero
        // value, so that a long run of digits cannot overflow it.
        std::int64_t exponent = 0;
        for (; pos < end && IsDecimalDigit(text[pos]); ++pos) {
            if (exponent < 1'000'000'000'000) {
                exponent = exponent * 10 + (text[pos] - '0');
            }
        }
        scale += exponentNegative ? -exponent : exponent;
    }
    if (pos != end) {
        ThrowNotReal(text);
    }
    if (digits.empty()) {
        return negative ? -0.0L : 0.0L;
    }

    // No decimal point in the text handed on, so the C library's locale does
    // not matter; strtold rounds correctly to extended.
    std::array<char, 24> exponentText {};
    const auto written
        = std::to_chars(exponentText.data(), exponentText.data() + exponentText.size(), scale);
    digits.push_back('e');
    digits.append(exponentText.data(), written.ptr);
    const long double magnitude = std::strtold(digits.c_str(), nullptr);
    if (std::isinf(magnitude)) {
        throw ConversionError("«" + std::string(text) + "» вне диапазона чисел");
    }
    return negative ? -magnitude : magnitude;
}

long double DegreesToRadians(long double degrees)
{
    return (degrees * kPi) / 180.0L;
}

long double RadiansToDegrees(long double radians)
{
    return (radians * 180.0L) / kPi;
}

std::string WholeText(std::int32_t value)
{
    return std::to_string(value);
}

} // namespace calc
