// The two text-to-number conversions and the degree/radian convention.
#include "calc/errors.h"
#include "calc/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using calc::ConversionError;

namespace {

// The tests run tables of texts through the two conversions, comparing the result where a row
// holds a value and expecting ConversionError where it holds nullopt. Whole numbers must fit a
// signed 32-bit integer and may be hexadecimal; real numbers are read as long double with a
// decimal separator given by the caller. The last test takes angles from degrees to radians and
// back.
struct WholeCase
{
    const char *text;
    std::optional<std::int32_t> value; // nullopt: a conversion error
};

TEST(WholeFromText, AcceptsDecimalAndHexadecimalFormsAndRejectsAnythingElse)
{
    // Blanks may lead but not trail, and a tab is no blank. The sign comes before the hexadecimal
    // prefix, so "-$10" is -16 and "$-1" fails. The range applies to the signed value, not to the
    // bit pattern: "$80000000" is 2147483648 and fails, while "-$80000000" is exactly INT32_MIN.
    // Leading zeros do not count towards the range, however many there are.
    const WholeCase cases[] = {
        {"12", 12},
        {"   12", 12},
        {"+7", 7},
        {"-7", -7},
        {"  -0", 0},
        {"007", 7},
        {"$1F", 31},
        {"$1f", 31},
        {"x1F", 31},
        {"X1f", 31},
        {"0x1F", 31},
        {"0X1F", 31},
        {"-$10", -16},
        {"+0x10", 16},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"$7FFFFFFF", 2147483647},
        {"-$80000000", INT32_MIN},
        {"00000000000000000000000000042", 42},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"12 ", std::nullopt},
        {"1 2", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"$G", std::nullopt},
        {"1F", std::nullopt},
        {"2,5", std::nullopt},
        {"2.5", std::nullopt},
        {"\t12", std::nullopt},
        {"$-1", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"$80000000", std::nullopt},
        {"$FFFFFFFF", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const WholeCase &c : cases) {
        SCOPED_TRACE(std::string("text «") + c.text + "»");
        if (c.value) {
            EXPECT_EQ(calc::WholeFromText(c.text), *c.value);
        } else {
            EXPECT_THROW(calc::WholeFromText(c.text), ConversionError);
        }
    }
}

// The explicit length 3 keeps the NUL inside the view. Built from the literal alone, the view
// would end after "12" and convert to 12.
TEST(WholeFromText, StopsNowhereBeforeTheEndOfTheView)
{
    // A NUL inside the text is a character like any other.
    EXPECT_THROW(calc::WholeFromText(std::string_view("12\0", 3)), ConversionError);
}

struct RealCase
{
    const char *text;
    // A string rather than a character, because a separator may take several bytes, as U+066B does
    // in UTF-8.
    const char *separator;
    std::optional<long double> value;
};

TEST(RealFromText, FollowsTheGrammarWithTheGivenSeparator)
{
    // Unlike whole numbers, real ones may have blanks on both sides. Digits may be missing before
    // or after the separator, but not on both sides. An exponent too small gives 0 and one too
    // large is an error, except that a zero mantissa stays 0 with any exponent. The two-byte
    // separator's literal is split before the 5, which would otherwise be read as part of the
    // hexadecimal escape.
    const RealCase cases[] = {
        {"2,5", ",", 2.5L},
        {"  2,5  ", ",", 2.5L},
        {"-2,5", ",", -2.5L},
        {"+2,5", ",", 2.5L},
        {"1,5e2", ",", 150.0L},
        {"1,5E+2", ",", 150.0L},
        {"25e-1", ",", 2.5L},
        {",5", ",", 0.5L},
        {"5,", ",", 5.0L},
        {"0,1", ",", 0.1L},
        {"0,0014", ",", 0.0014L},
        {"000123,4500", ",", 123.45L},
        {"0,000000000000000000000000001", ",", 1e-27L},
        {"2.5", ".", 2.5L},
        {"2\xD9\xAB"
         "5",
         "\xD9\xAB", 2.5L},
        {"1e4932", ",", 1e4932L},
        {"1e-5000", ",", 0.0L},
        {"0e99999999999999999999999", ",", 0.0L},
        {"2.5", ",", std::nullopt},
        {"2,5,", ",", std::nullopt},
        {"1,2,3", ",", std::nullopt},
        {"", ",", std::nullopt},
        {"   ", ",", std::nullopt},
        {",", ",", std::nullopt},
        {"-", ",", std::nullopt},
        {"e5", ",", std::nullopt},
        {",e5", ",", std::nullopt},
        {"1e", ",", std::nullopt},
        {"1e+", ",", std::nullopt},
        {"1e2,5", ",", std::nullopt},
        {"1 000", ",", std::nullopt},
        {"1,5 e2", ",", std::nullopt},
        {"inf", ",", std::nullopt},
        {"nan", ",", std::nullopt},
        {"0x1p3", ",", std::nullopt},
        {"1e5000", ",", std::nullopt},
        {"-1e99999999999999999999999", ",", std::nullopt},
        {"\t1", ",", std::nullopt},
    };
    for (const RealCase &c : cases) {
        SCOPED_TRACE(std::string("text «") + c.text + "», separator «" + c.separator + "»");
        if (c.value) {
            // Exact comparison: the text must give the same long double as the compiler's literal.
            EXPECT_EQ(calc::RealFromText(c.text, c.separator), *c.value);
        } else {
            EXPECT_THROW(calc::RealFromText(c.text, c.separator), ConversionError);
        }
    }
}

TEST(RealFromText, KeepsTheSignOfZeroAndReadsExtendedPrecision)
{
    // Negative zero compares equal to zero, so the table's comparison could not see a lost minus.
    EXPECT_TRUE(std::signbit(calc::RealFromText("-0,0", ",")));
    // Nearest extended value, not a double widened afterwards.
    EXPECT_NE(calc::RealFromText("0,1", ","), static_cast<long double>(0.1));
    // More digits than any type holds still round correctly.
    EXPECT_EQ(calc::RealFromText("3,14159265358979323846264338327950288", ","),
              3.14159265358979323846264338327950288L);
}

TEST(DegreeRadian, ConvertsWithTheExtendedPi)
{
    EXPECT_NEAR(calc::DegreesToRadians(90.0L), 1.57079632679489661923L, 1e-18L);
    EXPECT_NEAR(calc::RadiansToDegrees(1.0L), 57.2957795130823208768L, 1e-16L);
    // The radians are narrowed to double before the way back. At 20 degrees that rounding alone
    // can cost about 1.6e-15 degrees, which the tolerance of 1e-14 allows for.
    const long double stored = static_cast<double>(calc::DegreesToRadians(20.0L));
    EXPECT_NEAR(static_cast<double>(calc::RadiansToDegrees(stored)), 20.0, 1e-14);
}

} // namespace
