// Windows-1251 conversions.
#include "calc/cp1251.h"

#include <gtest/gtest.h>

#include <string>

#if !defined(_WIN32)
#include <iconv.h>
#endif

namespace {

TEST(Cp1251, ConvertsCyrillicBothWays)
{
    const std::string utf8 = "Протокол ЁёЪъ № «x» — 1";
    const std::string expected
        = "\xCF\xF0\xEE\xF2\xEE\xEA\xEE\xEB \xA8\xB8\xDA\xFA \xB9 \xABx\xBB \x97 1";
    EXPECT_EQ(calc::Utf8ToCp1251(utf8), expected);
    EXPECT_EQ(calc::Cp1251ToUtf8(expected), utf8);
}

TEST(Cp1251, RefusesWhatTheCodePageCannotHoldAndReplacesTheUndefinedByte)
{
    EXPECT_EQ(calc::Utf8ToCp1251("日本"), std::nullopt);
    EXPECT_EQ(calc::Utf8ToCp1251("Ж\xFF"), std::nullopt); // not UTF-8
    EXPECT_EQ(calc::Utf8ToCp1251("Ж\xD0"), std::nullopt); // cut in a sequence
    EXPECT_EQ(calc::Cp1251ToUtf8("\xC0\x98\xC0"),
              "А\xEF\xBF\xBD"
              "А");
    EXPECT_EQ(calc::Utf8ToCp1251(""), "");
    EXPECT_EQ(calc::Utf8ToCp1251("\xC2\x98"), std::nullopt);         // U+0098 has no byte
    EXPECT_EQ(calc::Utf8ToCp1251("\xC0\x80"), std::nullopt);         // overlong
    EXPECT_EQ(calc::Utf8ToCp1251("\xED\xA0\x80"), std::nullopt);     // a surrogate
    EXPECT_EQ(calc::Utf8ToCp1251("\xF4\x90\x80\x80"), std::nullopt); // beyond U+10FFFF
}

// The first character without a byte, which every message about an
// unwritable text names: where it starts and what it is.
TEST(Cp1251, FindsTheFirstCharacterTheCodePageCannotHold)
{
    struct Case
    {
        const char *utf8;
        std::optional<std::size_t> offset;
        char32_t character;
    };
    const Case cases[] = {
        {"Протокол № 1 — «x»", std::nullopt, 0},
        {"", std::nullopt, 0},
        {"Z = ∑ 40 ∑", 4, U'∑'},
        {"колесо 歯車", 13, U'歯'},
        {"a😀b", 1, U'😀'},
        {"Ж\xFF", 2, U'\uFFFD'},  // not UTF-8
        {"ЖЖ\xD0", 4, U'\uFFFD'}, // cut in a sequence
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.utf8);
        const std::optional<calc::Cp1251Gap> gap = calc::FirstCp1251Gap(c.utf8);
        ASSERT_EQ(gap.has_value(), c.offset.has_value());
        if (gap) {
            EXPECT_EQ(gap->offset, *c.offset);
            EXPECT_EQ(gap->character, c.character);
        }
    }
    EXPECT_EQ(calc::Cp1251GapText(U'∑'),
              "символ «∑» (U+2211) нельзя записать в кодировке Windows-1251");
}

// Every byte but the undefined one stands for a character of its own.
std::string EveryDefinedByte()
{
    std::string bytes;
    for (int b = 1; b < 256; ++b) {
        if (b != 0x98) {
            bytes.push_back(static_cast<char>(b));
        }
    }
    return bytes;
}

TEST(Cp1251, EveryDefinedByteComesBackFromItsCharacter)
{
    const std::string bytes = EveryDefinedByte();
    EXPECT_EQ(calc::Utf8ToCp1251(calc::Cp1251ToUtf8(bytes)), bytes);
    EXPECT_EQ(calc::Cp1251ToUtf8("\x88\xA5\xB4\xAD"), "€Ґґ\u00AD");
}

#if !defined(_WIN32)
// Where the system has a converter of its own, ours agrees with it on every byte.
TEST(Cp1251, AgreesWithTheSystemsConverterOnEveryByte)
{
    const iconv_t cd = iconv_open("UTF-8", "WINDOWS-1251");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string bytes = EveryDefinedByte();
    std::string out(bytes.size() * 3, '\0');
    char *src = bytes.data();
    std::size_t srcLeft = bytes.size();
    char *dst = out.data();
    std::size_t dstLeft = out.size();
    ASSERT_NE(iconv(cd, &src, &srcLeft, &dst, &dstLeft), static_cast<std::size_t>(-1));
    iconv_close(cd);
    out.resize(out.size() - dstLeft);
    EXPECT_EQ(calc::Cp1251ToUtf8(bytes), out);
}
#endif

} // namespace
