// Every row of both Los formula tables, at two points. The expected values were
// computed independently in 40-digit decimal arithmetic from the tables as
// written, with the helix angle converted exactly.
#include "calc/errors.h"
#include "calc/los_formulas.h"
#include "calc/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using calc::LosInput;
using calc::WheelKind;

namespace {

struct Point
{
    std::int32_t Z;
    double degrees;
    std::int32_t m;
    double S;
};
constexpr Point kSample {40, 20.0, 4, 2.0}; // the sample point of both tables
constexpr Point kOther {17, 35.0, 3, -1.5}; // counter hobbing, another angle

struct RowCase
{
    const char *set; // "A" or "B"
    WheelKind kind;
    std::vector<std::int32_t> variants; // every variant number of the row
    double atSample;
    double atOther;
};

const RowCase kRows[] = {
    {"A", WheelKind::Spur, {1, 2}, 23.424, 9.74235},
    {"A", WheelKind::Spur, {3, 4}, 20.8064, 8.3846475},
    {"A", WheelKind::Spur, {11, 22}, 14.04, 9.10941176470588235294},
    {"A", WheelKind::Spur, {33, 44}, 13.144, 9.7614},
    {"A", WheelKind::Helical, {1, 4}, 24.4456965093016078291, 10.3318373237699872273},
    {"A", WheelKind::Helical, {2, 3}, 15.0622451875864469424, 14.5642912985471982146},
    {"A", WheelKind::Helical, {5, 8}, 19.1232269321544911176, 9.35683054639897852902},
    {"A", WheelKind::Helical, {6, 7}, -1304.13235626938149141, 36.3770454777532710625},
    {"A", WheelKind::Helical, {11, 44}, 9.22423041647643240979, 6.92220886512644035026},
    {"A", WheelKind::Helical, {22, 33}, 78.2698171809216212184, -8.84618795145428829649},
    {"A", WheelKind::Helical, {55, 88}, 13.7058308729295160777, 9.02946924109709822567},
    {"A", WheelKind::Helical, {66, 77}, 5.70004013584420717119, 9.17805937137057388150},
    {"B", WheelKind::Spur, {1, 2, 11, 22}, 23.424, 9.74235},
    {"B", WheelKind::Spur, {3, 4, 33, 44}, 13.144, 9.7614},
    {"B", WheelKind::Helical, {1, 4, 11, 44}, 9.22423041647643240979, 6.92220886512644035026},
    {"B", WheelKind::Helical, {2, 3, 22, 33}, 15.0622451875864469424, 14.5642912985471982146},
    {"B", WheelKind::Helical, {5, 8, 55, 88}, 19.1232269321544911176, 9.35683054639897852902},
    {"B", WheelKind::Helical, {6, 7, 66, 77}, 1.58845317153052683785, 3.64136750789868502102},
};

LosInput Input(const Point &p, WheelKind kind, std::int32_t variant)
{
    LosInput input;
    input.Z = p.Z;
    input.B = static_cast<double>(calc::DegreesToRadians(p.degrees));
    input.m = p.m;
    input.S = p.S;
    input.kind = kind;
    input.variant = variant;
    return input;
}

const calc::LosFormulaSet &Set(const char *name)
{
    return name[0] == 'A' ? calc::LosFormulaSetA() : calc::LosFormulaSetB();
}

TEST(EvaluateLos, EveryRowOfBothTablesGivesItsFormulaForEachOfItsVariants)
{
    for (const RowCase &row : kRows) {
        for (const std::int32_t variant : row.variants) {
            SCOPED_TRACE(std::string("set ") + row.set
                         + (row.kind == WheelKind::Spur ? ", spur" : ", helical") + ", variant "
                         + std::to_string(variant));
            const double atSample
                = calc::EvaluateLos(Set(row.set), Input(kSample, row.kind, variant));
            const double atOther
                = calc::EvaluateLos(Set(row.set), Input(kOther, row.kind, variant));
            EXPECT_NEAR(atSample, row.atSample, std::fabs(row.atSample) * 1e-13);
            EXPECT_NEAR(atOther, row.atOther, std::fabs(row.atOther) * 1e-13);
        }
    }
}

TEST(EvaluateLos, VariantsOfferedButInNoRowGiveZero)
{
    // Every number the lists offer is in a row; a number outside gives 0.
    for (const char *set : {"A", "B"}) {
        for (const WheelKind kind : {WheelKind::Spur, WheelKind::Helical}) {
            for (const std::int32_t variant : {0, 9, 12, 99, -1}) {
                EXPECT_EQ(calc::EvaluateLos(Set(set), Input(kSample, kind, variant)), 0.0);
            }
        }
    }
    // Spur variant 5 exists only for helical wheels.
    EXPECT_EQ(calc::EvaluateLos(calc::LosFormulaSetB(), Input(kSample, WheelKind::Spur, 5)), 0.0);
}

TEST(EvaluateLos, DivisionByZeroTeethIsAFloatingPointError)
{
    Point noTeeth = kSample;
    noTeeth.Z = 0;
    EXPECT_THROW(calc::EvaluateLos(calc::LosFormulaSetA(), Input(noTeeth, WheelKind::Spur, 11)),
                 calc::FloatingPointError);
    EXPECT_THROW(calc::EvaluateLos(calc::LosFormulaSetA(), Input(noTeeth, WheelKind::Helical, 88)),
                 calc::FloatingPointError);
    // The rows that do not divide by Z are fine with Z = 0.
    EXPECT_NEAR(calc::EvaluateLos(calc::LosFormulaSetA(), Input(noTeeth, WheelKind::Spur, 33)),
                12.92, 1e-13);
}

TEST(EvaluateLos, AResultBeyondTheDoubleRangeIsAnOverflow)
{
    LosInput input = Input(kSample, WheelKind::Spur, 1);
    input.S = 1e200; // S * S fits extended, but Los does not fit a double
    EXPECT_THROW(calc::EvaluateLos(calc::LosFormulaSetB(), input), calc::FloatingPointError);
}

TEST(EvaluateLos, FlagsRaisedBeforeDoNotCount)
{
    // Division by zero in both units: extended (x87) and double (SSE).
    volatile long double zero = 0.0L;
    volatile long double extended = 1.0L / zero;
    volatile double zeroDouble = 0.0;
    volatile double flagged = 1.0 / zeroDouble;
    (void)extended;
    (void)flagged;
    EXPECT_NEAR(calc::EvaluateLos(calc::LosFormulaSetB(), Input(kSample, WheelKind::Spur, 3)),
                13.144, 1e-13);
}

} // namespace
