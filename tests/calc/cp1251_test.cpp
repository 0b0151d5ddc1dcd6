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

} // namespace
