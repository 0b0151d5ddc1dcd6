// WholeFromText on any bytes: never a crash, and the value of every accepted
// text agrees with strtoll of the same digits.
#include "calc/errors.h"
#include "calc/number_text.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

bool AllOf(const std::string &text, std::size_t from, int (*test)(int))
{
    for (std::size_t k = from; k < text.size(); ++k) {
        if (test(static_cast<unsigned char>(text[k])) == 0) {
            return false;
        }
    }
    return from < text.size();
}

// The reading of the C library: blanks, sign, then a "$", "x" or "0x" prefix
// and hexadecimal digits, or decimal digits, and the end of the text.
std::optional<std::int32_t> Reference(const std::string &text)
{
    std::size_t pos = text.find_first_not_of(' ');
    if (pos == std::string::npos) {
        return std::nullopt;
    }
    std::string sign;
    if (text[pos] == '+' || text[pos] == '-') {
        sign = text.substr(pos, 1);
        ++pos;
    }
    int base = 10;
    const std::string rest = text.substr(pos);
    std::size_t digitsFrom = 0;
    if (rest.starts_with("$") || rest.starts_with("x") || rest.starts_with("X")) {
        base = 16;
        digitsFrom = 1;
    } else if (rest.starts_with("0x") || rest.starts_with("0X")) {
        base = 16;
        digitsFrom = 2;
    }
    if (!AllOf(rest, digitsFrom, base == 16 ? isxdigit : isdigit)) {
        return std::nullopt;
    }
    const std::string number = sign + rest.substr(digitsFrom);
    errno = 0;
    char *end = nullptr;
    const long long value = std::strtoll(number.c_str(), &end, base);
    if (errno == ERANGE || *end != '\0' || value < INT32_MIN || value > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::optional<std::int32_t> value;
    try {
        value = calc::WholeFromText(text);
    } catch (const calc::ConversionError &) { }
    // A NUL cannot reach strtoll's reading; the grammar rejects it anyway.
    const std::optional<std::int32_t> expected
        = std::memchr(data, 0, size) == nullptr ? Reference(text) : std::nullopt;
    if (value != expected) {
        std::abort();
    }
    return 0;
}
