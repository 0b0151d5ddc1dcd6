// Windows-1251 conversions.
#include "calc/cp1251.h"

#include <gtest/gtest.h>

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
        {"Протокол № 1 — «x»", std::nullopt, 0}, {"", std::nullopt, 0}, {"Z = ∑ 40 ∑", 4, U'∑'},
        {"колесо 歯車", 13, U'歯'}, {"a😀b", 1, U'😀'}, {"Ж\xFF", 2, U'\uFFFD'}, // not UTF-8
        {"ЖЖ\xD0", 4, U'\uFFFD'},                                              // cut in a sequence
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
    EXPECT_EQ(
        calc::Cp1251GapText(U'∑'), "символ «∑» (U+2211) нельзя записать в кодировке Windows-1251");
}

} // namespace
