// The five plunge formulas.
#include "calc/errors.h"
#include "calc/number_text.h"
#include "calc/plunge.h"
#include "worked_hob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using calc_test::Radians;
using calc_test::WorkedHob;

// WorkedHob carries the angles in radians and the lengths in plain numbers; ComputeRelief reads it
// and leaves K', the rounded K and dt0 in the result. 100 pi / 12 * tan 10 degrees = 4.616 is K'.
TEST(ComputeRelief, GivesTheWorkedExample)
{
    calc::PlungeResult result;
    calc::ComputeRelief(WorkedHob(), result);
    EXPECT_NEAR(result.KPrime, 4.6162295601948555, 1e-14);
    EXPECT_EQ(result.K, 4.5);
    // The rounded K enters here, not K': 100 - 2 * 4 * (1 + 0.25) - 2 * 0.2 * 4.5 = 88.2, while K'
    // would give about 88.15.
    EXPECT_DOUBLE_EQ(result.dt0, 88.2);
}

// All the expected values follow from doubling K', adding 0.5, dropping the fraction and halving:
// 4.74 gives 9.98, so 9 and 4.5; 4.76 gives 10.02, so 10 and 5.0. The negative row tells this from
// rounding to nearest, which would give -4.5.
TEST(ComputeRelief, BringsTheReliefToAMultipleOfAHalfTowardZero)
{
    struct Case
    {
        double a0Degrees, z0;
        double K;
    };
    // With a0 = 45 degrees and da0 = 100, K' = 100 pi / z0.
    const Case cases[] = {
        {45, 66.27832602510112, 4.5}, // K' = 4.74
        {45, 65.99984566365112, 5.0}, // K' = 4.76
        {45, 74.09416635824984, 4.0}, // K' = 4.24
        {45, 73.74630642229562, 4.5}, // K' = 4.26
        {0, 12, 0.0},
        {-10, 12, -4.0}, // K' = -4.62: -8.73 is cut toward zero to -8
    };
    for (const Case &c : cases) {
        // The last two rows share z0 = 12, so a failure there is told apart by its K.
        SCOPED_TRACE(c.z0);
        calc::HobInput hob = WorkedHob();
        hob.a0 = Radians(c.a0Degrees);
        hob.z0 = c.z0;
        calc::PlungeResult result;
        calc::ComputeRelief(hob, result);
        EXPECT_EQ(result.K, c.K);
    }
}

// Los and dt0 are inputs taken from the result, so they are set by hand here and the step is
// tested without the ones before it.
TEST(ComputeLeadAndPlunge, UsesModuleTimesStartsForTheLeadAngle)
{
    calc::HobInput hob = WorkedHob();
    calc::PlungeResult result;
    result.Los = 15.062245187586447;
    result.dt0 = 88.2;
    calc::ComputeLeadAndPlunge(hob, result);
    EXPECT_NEAR(result.wt * 180 / std::numbers::pi, 2.599339604913608, 1e-12);
    // 15.062 * sin 20 degrees * cos 2.599 degrees = 5.146.
    EXPECT_NEAR(result.dvr, 5.146290747401209, 1e-12);

    hob.i = 2; // two starts double the sine of the lead angle
    calc::ComputeLeadAndPlunge(hob, result);
    EXPECT_NEAR(std::sin(result.wt), 8 / 88.2, 1e-15);

    hob.i = 22; // m * i = 88 = nearly dt0, still a value
    calc::ComputeLeadAndPlunge(hob, result);
    EXPECT_NEAR(std::sin(result.wt), 88 / 88.2, 1e-15);
}

TEST(ComputeLeadAndPlunge, SpurWheelHasNoPlunge)
{
    calc::HobInput hob = WorkedHob();
    hob.beta = 0;
    calc::PlungeResult result;
    result.Los = 23.424;
    result.dt0 = 88.2;
    calc::ComputeLeadAndPlunge(hob, result);
    // Exact comparison is right here: the sine of a zero helix angle is exactly zero.
    EXPECT_EQ(result.dvr, 0.0);
}

TEST(ComputeLeadAndPlunge, ArcsineWithoutValueAndIntegerOverflowAreErrors)
{
    calc::HobInput hob = WorkedHob();
    calc::PlungeResult result;
    result.Los = 15;
    result.dt0 = 88.2;
    // 92 / 88.2 is above 1, outside the range of the arcsine.
    hob.i = 23; // m * i = 92 > dt0
    EXPECT_THROW(calc::ComputeLeadAndPlunge(hob, result), calc::FloatingPointError);
    // With dt0 zero the quotient 4 / 0 is no finite number, and this too must end in the
    // exception.
    result.dt0 = 0;
    hob.i = 1;
    EXPECT_THROW(calc::ComputeLeadAndPlunge(hob, result), calc::FloatingPointError);

    result.dt0 = 88.2;
    hob.m = 65536;
    // 65536 * 32768 is one more than the largest 32-bit int, 2147483647, so the product must be
    // caught before it is divided by dt0.
    hob.i = 32768; // 2^31
    try {
        calc::ComputeLeadAndPlunge(hob, result);
        // Reached only when nothing was thrown; an exception of another type passes the catch
        // below and fails the test as well.
        FAIL() << "no overflow";
    } catch (const calc::IntegerOverflowError &error) {
        EXPECT_NE(std::string(error.what()).find("m · i"), std::string::npos) << error.what();
    }
    hob.m = -65536; // -2^31 still fits; the arcsine then has no value
    EXPECT_THROW(calc::ComputeLeadAndPlunge(hob, result), calc::FloatingPointError);
}

} // namespace
