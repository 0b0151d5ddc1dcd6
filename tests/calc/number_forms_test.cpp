// The number-to-text forms of the protocol and the two result labels.
#include "calc/number_text.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

struct FixedCase
{
    long double x;
    int w, d;
    const char *text;
};

// The texts do not depend on the process's locale: each table is checked in
// the C locale and again under a locale whose decimal point is two bytes.
void CheckFixedText()
{
    const FixedCase cases[] = {
        {3.5L, 1, 0, "4"},
        {2.5L, 1, 0, "3"},
        {-2.5L, 1, 0, "-3"},
        {2.25L, 1, 1, "2.3"},
        {20.0L, 3, 1, "20.0"},
        {0.1L, 3, 3, "0.100"},
        {-0.4L, 1, 0, "-0"},
        {-0.0004L, 3, 3, "-0.000"},
        {7.0L, 3, 0, "  7"},
        {4.5L, 1, 1, "4.5"},
        {5.0L, 1, 1, "5.0"},
        {0.0L, 3, 3, "0.000"},
        {-0.0L, 3, 3, "-0.000"}, // a negative zero keeps its minus
        {-0.0L, 1, 0, "-0"},
        {-1e-30L, 1, 2, "-0.00"},
        {0.0005L, 1, 3, "0.001"},
        {0.00049L, 1, 3, "0.000"},
        {9.9996L, 1, 3, "10.000"},
        {99.95L, 6, 1, " 100.0"},
        {1e-30L, 1, 2, "0.00"},
        {123456789.125L, 1, 2, "123456789.13"},
        {1e20L, 1, 0, "100000000000000000000"},
        {12.0L, 1, 0, "12"},
        // 18 significant digits first: 0.145 is 0.14499999999999999999... in
        // extended, which reads 0.145000000000000000 and so rounds up.
        {0.145L, 1, 2, "0.15"},
        // A double near 2.675 is 2.67499999999999982236431605997495353221893310546875:
        // its 18 digits keep the 4, so it rounds down.
        {static_cast<long double>(2.675), 1, 2, "2.67"},
    };
    for (const FixedCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(calc::FixedText(c.x, c.w, c.d), c.text);
    }
}

TEST(FixedText, RoundsHalfAwayFromZeroPadsAndSigns)
{
    CheckFixedText();
}

struct LabelCase
{
    long double x;
    const char *text;
};

// The label tables are written with a comma; `separator` replaces it.
std::string WithSeparator(std::string text, const std::string &separator)
{
    if (const std::size_t comma = text.find(','); comma != std::string::npos) {
        text.replace(comma, 1, separator);
    }
    return text;
}

void CheckLabelFixed3(const std::string &separator)
{
    const LabelCase cases[] = {
        {1.5L, "1,500"},          {0.0L, "0,000"},          {-0.0L, "0,000"},
        {-2.0L, "-2,000"},        {-0.0004L, "0,000"},      {-0.0005L, "-0,001"},
        {5.1462907474L, "5,146"}, {1234.5675L, "1234,568"},
    };
    for (const LabelCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(calc::LabelFixed3(c.x, separator), WithSeparator(c.text, separator));
    }
}

TEST(LabelFixed3, ShowsThreeDecimalsWithTheSeparatorAndNoMinusOnZero)
{
    CheckLabelFixed3(",");
    EXPECT_EQ(calc::LabelFixed3(1.5L, "."), "1.500");
}

void CheckLabelGeneral(const std::string &separator)
{
    const LabelCase cases[] = {
        {28.8L, "28,8"},
        {static_cast<long double>(28.8), "28,8"},
        {0.0L, "0"},
        {-0.0L, "0"},
        {1e-4L, "0,0001"},
        {1.5e-4L, "0,00015"},
        {1e-5L, "1E-5"},
        {-1.25e-7L, "-1,25E-7"},
        {1.5e20L, "1,5E20"},
        {1e15L, "1E15"},
        {999999999999999.0L, "999999999999999"},
        {123456789012345.0L, "123456789012345"},
        {1234567890123456.0L, "1,23456789012346E15"},
        {100.0L, "100"},
        {-1304.13235626938L, "-1304,13235626938"},
        {static_cast<long double>(15.062245187586447), "15,0622451875864"},
        {0.99999999999999995L, "1"},
        {9.9999999999999999e15L, "1E16"},
        {static_cast<long double>(DBL_MAX), "1,79769313486232E308"},
        {static_cast<long double>(DBL_TRUE_MIN), "4,94065645841247E-324"},
    };
    for (const LabelCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(calc::LabelGeneral(c.x, separator), WithSeparator(c.text, separator));
    }
}

TEST(LabelGeneral, UsesFifteenDigitsAndSwitchesToScientificOutsideTheRange)
{
    CheckLabelGeneral(",");
}

#if defined(_WIN32)
// The user's numeric locale set as the programs' Qt start-up does: on Windows
// the C library's Russian one, whose decimal point is a comma.
class UserPointLocale : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::setlocale(LC_NUMERIC, "Russian_Russia.1251"), nullptr)
            << "the Russian locale cannot be used";
        ASSERT_STREQ(std::localeconv()->decimal_point, kPoint);
    }
    void TearDown() override { std::setlocale(LC_NUMERIC, "C"); }

    static constexpr const char *kPoint = ",";
};

TEST_F(UserPointLocale, EveryFormGivesTheSameDigits)
{
    EXPECT_EQ(calc::FixedText(23.424L, 3, 3), "23.424");
    EXPECT_EQ(calc::FixedText(20.0L, 3, 1), "20.0");
    EXPECT_EQ(calc::LabelGeneral(23.424L, kPoint), "23,424");
    CheckFixedText();
    CheckLabelFixed3(kPoint);
    CheckLabelGeneral(kPoint);
}
#else
// The user's numeric locale set from the environment, as the programs' Qt
// start-up does: LC_NUMERIC names ps_AF.UTF-8, generated for the test into
// its own folder (LOCPATH), whose decimal point is U+066B, two bytes in UTF-8.
class MultiBytePointLocale : public InTempDir
{
protected:
    void SetUp() override
    {
        InTempDir::SetUp();
        const int status
            = std::system("localedef -i ps_AF -f UTF-8 ./ps_AF.UTF-8 >localedef.log 2>&1");
        ASSERT_EQ(status, 0) << "localedef could not generate ps_AF.UTF-8 (it comes with the "
                                "Debian package locales):\n"
                             << ReadBytes("localedef.log");
        Remember("LOCPATH");
        Remember("LC_ALL");
        Remember("LC_NUMERIC");
        setenv("LOCPATH", std::filesystem::current_path().c_str(), 1);
        unsetenv("LC_ALL");
        setenv("LC_NUMERIC", "ps_AF.UTF-8", 1);
        ASSERT_NE(std::setlocale(LC_NUMERIC, ""), nullptr) << "ps_AF.UTF-8 cannot be used";
        ASSERT_STREQ(std::localeconv()->decimal_point, kPoint);
    }
    void TearDown() override
    {
        std::setlocale(LC_NUMERIC, "C");
        for (const auto &[name, value] : m_saved) {
            if (value) {
                setenv(name, value->c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
        InTempDir::TearDown();
    }

    static constexpr const char *kPoint = "\u066b";

private:
    void Remember(const char *name)
    {
        const char *value = std::getenv(name);
        m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    std::vector<std::pair<const char *, std::optional<std::string>>> m_saved;
};

TEST_F(MultiBytePointLocale, EveryFormGivesTheSameDigits)
{
    // A Los and an angle as the protocol shows them first: 23.424 and 20.0.
    EXPECT_EQ(calc::FixedText(23.424L, 3, 3), "23.424");
    EXPECT_EQ(calc::FixedText(20.0L, 3, 1), "20.0");
    EXPECT_EQ(calc::LabelGeneral(23.424L, kPoint), "23\u066b424");
    EXPECT_EQ(calc::LabelFixed3(5.1462907474L, kPoint), "5\u066b146");
    CheckFixedText();
    CheckLabelFixed3(kPoint);
    CheckLabelGeneral(kPoint);
}
#endif

TEST(WholeText, WritesPlainDigits)
{
    EXPECT_EQ(calc::WholeText(40), "40");
    EXPECT_EQ(calc::WholeText(-3), "-3");
    EXPECT_EQ(calc::WholeText(INT32_MIN), "-2147483648");
}

} // namespace
