// The Los calculator's click: wheel data in, LabelGeneral(Los) + " мм" out.
#include "los_run.h"
#include "extended.h"

#include "errors.h"
#include "field_reading.h"
#include "number_text.h"

namespace calc {

void LosCalcRun(LosWindow &window, std::string_view decimalSeparator)
{
    LosInput input;
    input.kind = window.SelectedWheelKind();
    try {
        input.Z = WholeFromText(window.FieldText(LosField::edt2));
        // Read for both wheel kinds, although no spur formula uses it.
        input.B = ReadStoredAngle(
            window.FieldText(LosField::edt3), decimalSeparator, "чтении угла наклона B");
        input.m = WholeFromText(window.FieldText(LosField::edt4));
        input.S
            = ReadStoredReal(window.FieldText(LosField::edt6), decimalSeparator, "чтении подачи S");
        input.variant = WholeFromText(window.VariantText());
    } catch (const ConversionError &) {
        window.ShowMessage(kBadInputMessage);
        return;
    }
    const double los = EvaluateLos(LosFormulaSetA(), input);
    window.SetResultText(LabelGeneral(Extended(los), decimalSeparator) + " мм");
}

} // namespace calc
