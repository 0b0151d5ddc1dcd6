// Windows-1251 through glibc's iconv. One converter for each direction and
// thread, opened on first use and reset before every conversion.
#include "cp1251.h"

#include "errors.h"
#include "system_reason.h"

#include <cerrno>
#include <cstdio>
#include <iconv.h>

namespace calc {

namespace {

class Converter
{
public:
    Converter(const char *to, const char *from)
        : m_cd(iconv_open(to, from))
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1)) {
            throw EncodingError(std::string("Преобразование текста из ") + from + " в " + to
                + " недоступно в системе: " + SystemReason(errno));
        }
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // Converts all of `in`; on an input byte it cannot convert, writes
    // `replacement` and skips one byte, or stops with false when `replacement`
    // is null.
    bool Convert(std::string_view in, std::string &out, const char *replacement)
    {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        out.clear();
        out.resize(in.size() * 3 + 4);
        char *src = const_cast<char *>(in.data());
        std::size_t srcLeft = in.size();
        char *dst = out.data();
        std::size_t dstLeft = out.size();
        while (srcLeft > 0) {
            if (iconv(m_cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1)) {
                break;
            }
            if (replacement == nullptr || errno == E2BIG) {
                return false;
            }
            // EILSEQ or an incomplete sequence at the end: replace one byte.
            ++src;
            --srcLeft;
            for (const char *r = replacement; *r != '\0' && dstLeft > 0; ++r, --dstLeft) {
                *dst++ = *r;
            }
        }
        out.resize(out.size() - dstLeft);
        return true;
    }

private:
    iconv_t m_cd;
};

bool IsAscii(std::string_view text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<std::string> Utf8ToCp1251(std::string_view utf8)
{
    if (IsAscii(utf8)) {
        return std::string(utf8);
    }
    thread_local Converter converter("WINDOWS-1251", "UTF-8");
    std::string out;
    if (!converter.Convert(utf8, out, nullptr)) {
        return std::nullopt;
    }
    return out;
}

std::string Cp1251ToUtf8(std::string_view cp1251)
{
    if (IsAscii(cp1251)) {
        return std::string(cp1251);
    }
    thread_local Converter converter("UTF-8", "WINDOWS-1251");
    std::string out;
    // 0x98 is the one byte the code page leaves undefined.
    converter.Convert(cp1251, out, "\xEF\xBF\xBD");
    return out;
}

namespace {

// The length of the UTF-8 sequence starting at `at` and the character it
// holds; one byte and U+FFFD when it is not a whole valid sequence.
std::size_t DecodeOne(std::string_view text, std::size_t at, char32_t &character)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = lead < 0x80 ? 1
        : lead >= 0xF0               ? 4
        : lead >= 0xE0               ? 3
        : lead >= 0xC0               ? 2
                                     : 0;
    character = U'\uFFFD';
    if (length == 0 || at + length > text.size())
        return 1;
    char32_t value = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 1;
        value = (value << 6) | (byte(at + i) & 0x3Fu);
    }
    character = value;
    return length;
}

std::string Utf8Of(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

} // namespace

std::optional<Cp1251Gap> FirstCp1251Gap(std::string_view utf8)
{
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t character = 0;
        const std::size_t length = DecodeOne(utf8, at, character);
        if (length > 1 || character == U'\uFFFD') {
            if (!Utf8ToCp1251(utf8.substr(at, length)))
                return Cp1251Gap {at, character};
        }
        at += length;
    }
    return std::nullopt;
}

std::string CharacterName(char32_t character)
{
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
    switch (character) {
    case U'\r':
        return std::string("возврат каретки CR (") + code + ")";
    case U'\n':
        return std::string("перевод строки LF (") + code + ")";
    case U'\t':
        return std::string("табуляция (") + code + ")";
    default:
        break;
    }
    if (character < 0x20 || character == 0x7f)
        return std::string("управляющий символ (") + code + ")";
    return "«" + Utf8Of(character) + "» (" + code + ")";
}

std::string Cp1251GapText(char32_t character)
{
    return "символ " + CharacterName(character) + " нельзя записать в кодировке Windows-1251";
}

} // namespace calc
