// Windows-1251 through glibc's iconv. One converter for each direction and
// thread, opened on first use and reset before every conversion.
#include "cp1251.h"

#include "errors.h"

#include <cerrno>
#include <cstring>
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
                + " недоступно в системе: " + std::strerror(errno));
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

} // namespace calc
