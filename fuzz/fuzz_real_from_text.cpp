// RealFromText on any bytes: never a crash, and the value of every accepted
// text agrees with strtold of the same characters, the separator replaced by
// the C locale's point. The first byte picks the separator.
#include "calc/errors.h"
#include "calc/number_text.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

// Text grammar, checked on the text with the separator already replaced by
// '.': [+-] digits with at most one '.' and at least one digit, then
// optionally [eE] [+-] digits.
bool MatchesGrammar(const std::string &s)
{
    std::size_t k = 0;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) {
        ++k;
    }
    int digits = 0;
    int points = 0;
    for (; k < s.size() && (std::isdigit(static_cast<unsigned char>(s[k])) || s[k] == '.'); ++k) {
        s[k] == '.' ? ++points : ++digits;
    }
    if (digits == 0 || points > 1) {
        return false;
    }
    if (k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
        ++k;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) {
            ++k;
        }
        const std::size_t from = k;
        while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) {
            ++k;
        }
        if (k == from) {
            return false;
        }
    }
    return k == s.size();
}

std::optional<long double> Reference(std::string text, const std::string &separator)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return std::nullopt;
    }
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    // A literal '.' that is not the separator must not pass as one.
    if (separator != "." && text.find('.') != std::string::npos) {
        return std::nullopt;
    }
    std::string normal;
    for (std::size_t k = 0; k < text.size();) {
        if (text.compare(k, separator.size(), separator) == 0) {
            normal.push_back('.');
            k += separator.size();
        } else {
            normal.push_back(text[k++]);
        }
    }
    if (!MatchesGrammar(normal)) {
        return std::nullopt;
    }
    char *end = nullptr;
    const long double value = std::strtold(normal.c_str(), &end);
    if (*end != '\0' || std::isinf(value)) {
        return std::nullopt;
    }
    return value;
}

bool Same(long double a, long double b)
{
    return a == b && std::signbit(a) == std::signbit(b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    static const char *const kSeparators[] = {",", ".", "\xD9\xAB"}; // the last: U+066B
    const std::string separator = kSeparators[data[0] % 3];
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);

    std::optional<long double> value;
    try {
        value = calc::RealFromText(text, separator);
    } catch (const calc::ConversionError &) { }
    const std::optional<long double> expected
        = std::memchr(data + 1, 0, size - 1) == nullptr ? Reference(text, separator) : std::nullopt;
    if (value.has_value() != expected.has_value() || (value && !Same(*value, *expected))) {
        std::abort();
    }
    return 0;
}
