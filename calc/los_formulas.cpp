/*
 * Runs the first formula whose row, among those of the wheel's kind, lists the variant, and rounds
 * its result under a fault check.
 */
#include "los_formulas.h"

#include "fp_guard.h"

#include <algorithm>

namespace calc {

double EvaluateLos(const LosFormulaSet &set, const LosInput &input)
{
    const auto &rows = input.kind == WheelKind::Spur ? set.spur : set.helical;
    for (const LosFormulaRow &row : rows) {
        if (std::find(row.variants.begin(), row.variants.end(), input.variant)
            != row.variants.end()) {
            // Flags left by earlier arithmetic would otherwise be blamed on this formula.
            ClearExtendedFaults();
            // Volatile: the rounding to double belongs to the checked part.
            const volatile double los = static_cast<double>(row.formula(input));
            CheckExtendedFaults(kLosStep);
            return los;
        }
    }
    return 0.0;
}

} // namespace calc
