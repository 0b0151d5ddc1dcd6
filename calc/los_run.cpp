// The Los calculator's click: wheel data in, LabelGeneral(Los) + " мм" out.
#include "los_run.h"
#include "extended.h"

#include "errors.h"
#include "field_reading.h"
#include "fp_guard.h"
#include "number_text.h"

namespace calc {

void LosCalcRun(const WheelTexts &texts, LosWindow &window, std::string_view decimalSeparator)
{
    const ExtendedPrecision extended;
    LosInput input;
    input.kind = texts.kind;
    try {
        input.Z = WholeFromText(texts.Z);
        // Read for both wheel kinds, although no spur formula uses it.
        input.B = ReadStoredAngle(texts.B, decimalSeparator, "чтении угла наклона B");
        input.m = WholeFromText(texts.m);
        input.S = ReadStoredReal(texts.S, decimalSeparator, "чтении подачи S");
        input.variant = WholeFromText(texts.variant);
    } catch (const ConversionError &) {
        window.ShowMessage(kBadInputMessage);
        return;
    }
    const double los = EvaluateLos(LosFormulaSetA(), input);
    window.SetResultText(LabelGeneral(Extended(los), decimalSeparator) + " мм");
}

} // namespace calc
