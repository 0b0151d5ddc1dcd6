// Windows-1251 through a table of ours, the same on every system: the code page
// is fixed, and no converter of the system has to be found at run time.
#include "cp1251.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace calc {

namespace {

// The characters of the bytes 0x80 to 0xFF; 0 for 0x98, the one byte the code
// page leaves undefined.
constexpr std::array<char16_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// The byte of a character above U+007F, or 0 when the code page has none.
unsigned char HighByte(char32_t c)
{
    // Cyrillic letters need no search: U+0416 gives 0xC0 + 6 = 0xC6.
    if (c >= 0x0410 && c <= 0x044F) { // А..я, in order from 0xC0
        return static_cast<unsigned char>(0xC0 + (c - 0x0410));
    }
    // Only bytes 0x80 to 0xBF are searched, as the range above covers the other 64. The 0 that
    // stands for byte 0x98 cannot match, because both callers pass only characters from U+0080 up.
    for (std::size_t i = 0; i < 0x40; ++i) {
        if (kHigh[i] == c) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    // 0 is free to mean "none", since every match returns 0x80 or more.
    return 0;
}

// The next character of UTF-8 at `pos`, advancing it; nullopt for a sequence
// that is not valid UTF-8 (overlong, a surrogate, beyond U+10FFFF, cut short).
std::optional<char32_t> NextCharacter(std::string_view text, std::size_t &pos)
{
    // The caller must ensure pos < text.size(). On nullopt pos stays where it was.
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    char32_t c = 0;
    // The smallest character that needs this many bytes; anything below it was written in an
    // overlong form.
    char32_t least = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
        least = 0x10000;
    } else {
        return std::nullopt;
    }
    // Subtracting keeps the test free of overflow: pos is below the size here, so the difference
    // cannot wrap.
    if (text.size() - pos < length) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        // Each continuation byte adds six bits: D0 96 starts as 0x10, then 0x10 << 6 | 0x16 gives
        // U+0416.
        c = (c << 6) | (next & 0x3F);
    }
    // The bit patterns alone let bad values through: C0 80 decodes to 0, below its least value
    // 0x80, and ED A0 80 to the surrogate U+D800.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return std::nullopt;
    }
    pos += length;
    return c;
}

// Writes the shortest form but does not check for surrogates or values past U+10FFFF, so the
// caller must pass a real character. U+20AC becomes E2 82 AC.
void AppendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace

// Stops at the first character it cannot convert and drops what was built so far. It gives nullopt
// for exactly the texts in which FirstCp1251Gap finds a gap, so that function can tell the reason.
std::optional<std::string> Utf8ToCp1251(std::string_view utf8)
{
    std::string out;
    // Enough for any text, since each character takes at least one byte of UTF-8 and gives exactly
    // one here.
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::optional<char32_t> c = NextCharacter(utf8, pos);
        if (!c) {
            return std::nullopt;
        }
        if (*c < 0x80) {
            out.push_back(static_cast<char>(*c));
            continue;
        }
        const unsigned char byte = HighByte(*c);
        if (byte == 0) {
            return std::nullopt;
        }
        out.push_back(static_cast<char>(byte));
    }
    return out;
}

std::string Cp1251ToUtf8(std::string_view cp1251)
{
    std::string out;
    // Two bytes suit Cyrillic; some characters, such as the euro sign, take three, and then the
    // string may grow.
    out.reserve(cp1251.size() * 2);
    for (const char byte : cp1251) {
        const auto b = static_cast<unsigned char>(byte);
        if (b < 0x80) {
            out.push_back(byte);
        } else {
            const char16_t c = kHigh[b - 0x80];
            // The undefined byte 0x98 becomes U+FFFD, so this direction never fails. Such a text
            // does not convert back, because U+FFFD has no byte.
            AppendUtf8(out, c != 0 ? c : 0xFFFD);
        }
    }
    return out;
}

std::optional<Cp1251Gap> FirstCp1251Gap(std::string_view utf8)
{
    for (std::size_t at = 0; at < utf8.size();) {
        // A copy is advanced, so that `at` still marks the start of the character when a gap is
        // reported.
        std::size_t next = at;
        const std::optional<char32_t> c = NextCharacter(utf8, next);
        if (!c) {
            return Cp1251Gap {at, U'\uFFFD'};
        }
        // The range test must come first: HighByte does not handle ASCII and would return 0 for a
        // plain letter.
        if (*c >= 0x80 && HighByte(*c) == 0) {
            return Cp1251Gap {at, *c};
        }
        at = next;
    }
    return std::nullopt;
}

std::string CharacterName(char32_t character)
{
    // Room for "U+", up to eight hex digits and the terminating zero, 11 in all.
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
    // Printed between quotes these would be invisible or upset the message, so only the code is
    // given.
    if (character < 0x20 || character == 0x7f)
        return std::string("управляющий символ (") + code + ")";
    std::string shown;
    AppendUtf8(shown, character);
    return "«" + shown + "» (" + code + ")";
}

std::string Cp1251GapText(char32_t character)
{
    return "символ " + CharacterName(character) + " нельзя записать в кодировке Windows-1251";
}

} // namespace calc
