// The three number-to-text forms: protocol, plunge label and Los label.
#include "number_text.h"

#include "decimal_digits.h"

#include <cmath>

namespace calc {

namespace {

std::string PadLeft(std::string text, int width)
{
    if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    }
    return text;
}

// Integer digits, separator, `decimals` fraction digits (no separator for 0).
std::string JoinFixed(const std::string &digits, int decimals, std::string_view separator)
{
    if (decimals <= 0) {
        return digits;
    }
    const std::size_t integerCount = digits.size() - static_cast<std::size_t>(decimals);
    std::string text = digits.substr(0, integerCount);
    text.append(separator);
    text.append(digits, integerCount);
    return text;
}

// Infinities and NaN cannot reach the forms after the floating-point checks;
// they still get a readable text rather than garbage digits.
bool NonFiniteText(long double x, std::string &text)
{
    if (std::isnan(x)) {
        text = "NAN";
        return true;
    }
    if (std::isinf(x)) {
        text = x < 0 ? "-INF" : "INF";
        return true;
    }
    return false;
}

} // namespace

std::string FixedText(long double x, int w, int d)
{
    std::string text;
    if (!NonFiniteText(x, text)) {
        // The sign of x, not of the rounded digits: a negative zero and a tiny
        // negative value keep their minus.
        text = std::signbit(x) ? std::string(1, '-') : std::string();
        text += JoinFixed(RoundedFixedDigits(x, d), d, ".");
    }
    return PadLeft(std::move(text), w);
}

std::string LabelFixed3(long double x, std::string_view decimalSeparator)
{
    std::string text;
    if (!NonFiniteText(x, text)) {
        const std::string digits = RoundedFixedDigits(x, 3);
        const bool allZero = digits.find_first_not_of('0') == std::string::npos;
        text = x < 0 && !allZero ? std::string(1, '-') : std::string();
        text += JoinFixed(digits, 3, decimalSeparator);
    }
    return PadLeft(std::move(text), 3);
}

std::string LabelGeneral(long double x, std::string_view decimalSeparator)
{
    std::string text;
    if (NonFiniteText(x, text)) {
        return text;
    }
    Expansion18 expansion = Expand18(x);
    if (expansion.digits.empty()) {
        return "0";
    }
    constexpr std::size_t kSignificant = 15;
    std::string digits = expansion.digits.substr(0, kSignificant);
    if (expansion.digits[kSignificant] >= '5' && IncrementDigits(digits)) {
        digits.pop_back();
        ++expansion.exponent;
    }
    digits.erase(digits.find_last_not_of('0') + 1);

    const int e = expansion.exponent; // x = 0.d1d2... * 10^e
    text = x < 0 ? std::string(1, '-') : std::string();
    if (e >= -3 && e <= 15) {
        if (e <= 0) {
            text += "0";
            text += decimalSeparator;
            text.append(static_cast<std::size_t>(-e), '0');
            text += digits;
        } else {
            const auto integerCount = static_cast<std::size_t>(e);
            if (digits.size() <= integerCount) {
                text += digits;
                text.append(integerCount - digits.size(), '0');
            } else {
                text.append(digits, 0, integerCount);
                text += decimalSeparator;
                text.append(digits, integerCount);
            }
        }
    } else {
        text += digits[0];
        if (digits.size() > 1) {
            text += decimalSeparator;
            text.append(digits, 1);
        }
        text += 'E';
        text += std::to_string(e - 1);
    }
    return text;
}

} // namespace calc
