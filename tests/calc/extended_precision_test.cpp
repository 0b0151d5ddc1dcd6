// The calculations' long double keeps its 64-bit significand however the
// thread found the x87 precision control: Linux starts threads at 64 bits, but
// on Windows a thread or a DLL may have left it at 53.
#include "calc/fp_guard.h"
#include "calc/los_run.h"
#include "calc/number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
namespace {

constexpr unsigned short kPrecision53 = 0x0200;

unsigned short Precision()
{
    return calc::X87Control() & calc::kX87PrecisionMask;
}

// The test's thread at 53 bits, as Direct3D leaves it; put back afterwards.
class ThreadAtDoublePrecision : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = calc::X87Control();
        calc::SetX87Control(
            static_cast<unsigned short>((m_saved & ~calc::kX87PrecisionMask) | kPrecision53));
        ASSERT_EQ(Precision(), kPrecision53);
    }
    void TearDown() override { calc::SetX87Control(m_saved); }

private:
    unsigned short m_saved = 0;
};

// Volatile, so that the sum is made at run time under the thread's precision.
long double Sum(long double a, long double b)
{
    const volatile long double x = a;
    return x + b;
}

TEST_F(ThreadAtDoublePrecision, ExtendedPrecisionHoldsInItsScopeAndIsPutBackAfter)
{
    ASSERT_EQ(Sum(1.0L, LDBL_EPSILON), 1.0L) << "the thread does not round to 53 bits";
    {
        const calc::ExtendedPrecision extended;
        EXPECT_EQ(Precision(), calc::kX87Precision64);
        EXPECT_NE(Sum(1.0L, LDBL_EPSILON), 1.0L);
        // 20 degrees in radians to 18 significant digits, the digits of the
        // 64-bit significand on every system, not those of a double.
        EXPECT_EQ(calc::FixedText(calc::DegreesToRadians(Sum(19.0L, 1.0L)), 0, 18),
                  "0.349065850398865915");
    }
    EXPECT_EQ(Precision(), kPrecision53);
}

class PrecisionRecordingWindow : public calc::LosWindow
{
public:
    std::string result;
    unsigned short precisionInRun = 0;

    void SetResultText(const std::string &text) override
    {
        result = text;
        precisionInRun = Precision();
    }
    void ShowMessage(const std::string &) override { }
    void FocusField(calc::InputField) override { }
};

TEST_F(ThreadAtDoublePrecision, TheLosRunCalculatesInExtendedPrecisionAndPutsItBack)
{
    const calc::WheelTexts texts {calc::WheelKind::Helical, "17", "35", "3", "-1,5", "5"};
    PrecisionRecordingWindow window;
    calc::LosCalcRun(texts, window, ",");
    EXPECT_EQ(window.precisionInRun, calc::kX87Precision64);
    EXPECT_EQ(window.result, "9,35683054639898 мм");
    EXPECT_EQ(Precision(), kPrecision53);
}

} // namespace
#endif
