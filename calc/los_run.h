// One click of the Los calculator's "Произвести расчёт Los ".
#pragma once

#include "los_formulas.h"

#include <string>
#include <string_view>

namespace calc {

enum class LosField { edt2, edt3, edt4, edt6 }; // Z, B (degrees), m, S

class LosWindow
{
public:
    virtual ~LosWindow() = default;
    virtual std::string FieldText(LosField field) const = 0; // UTF-8
    virtual WheelKind SelectedWheelKind() const = 0;
    virtual std::string VariantText() const = 0; // selected item of cbPZ or cbKZ
    virtual void SetResultText(const std::string &text) = 0;
    virtual void ShowMessage(const std::string &text) = 0;
};

// Reads the fields, evaluates set A, shows LabelGeneral(Los) + " мм". A conversion
// error shows "Ошибка в исходных данных!"; FloatingPointError (Z = 0 in a row
// that divides by Z) is thrown and the label keeps its text.
void LosCalcRun(LosWindow &window, std::string_view decimalSeparator);

} // namespace calc
