// The Los formula frame: a table of rows (variant numbers, formula) for each
// wheel kind, and its evaluation.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace calc {

// The step named by the floating-point message of a formula that fails, such
// as one dividing by Z = 0 (FloatingPointMessage), which the help quotes.
inline constexpr const char *kLosStep = "расчёте Los";

enum class WheelKind
{
    Spur,
    Helical
};

// Wheel data the Los formulas take. B in radians.
struct LosInput
{
    std::int32_t Z = 0;
    double B = 0;
    std::int32_t m = 0;
    double S = 0;
    WheelKind kind = WheelKind::Spur;
    std::int32_t variant = 0;
};

// One formula in extended precision; written exactly in the order of the table.
using LosFormula = long double (*)(const LosInput &);

struct LosFormulaRow
{
    std::vector<std::int32_t> variants;
    LosFormula formula;
};

struct LosFormulaSet
{
    std::vector<LosFormulaRow> spur;
    std::vector<LosFormulaRow> helical;
};

// The plunge calculator's table and the Los calculator's table.
const LosFormulaSet &LosFormulaSetB();
const LosFormulaSet &LosFormulaSetA();

// Los in mm, rounded to double; 0 when no row holds the variant. Throws
// FloatingPointError on an invalid operation, division by zero or overflow.
double EvaluateLos(const LosFormulaSet &set, const LosInput &input);

} // namespace calc
