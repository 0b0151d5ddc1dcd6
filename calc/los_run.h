// One click of the Los calculator's "Произвести расчёт Los ".
#pragma once

#include "input_field.h"
#include "wheel_texts.h"

#include <string>
#include <string_view>

namespace calc {

// What the calculation does to the main window.
class LosWindow
{
public:
    virtual ~LosWindow() = default;
    virtual void SetResultText(const std::string &text) = 0;
    virtual void ShowMessage(const std::string &text) = 0;
    // After the message of a field that is no number: the user is taken there.
    virtual void FocusField(InputField field) = 0;
};

// Converts the texts, evaluates set A, shows LabelGeneral(Los) + " мм". A conversion
// error shows "Ошибка в исходных данных!", then focuses the field that failed;
// FloatingPointError (Z = 0 in a row
// that divides by Z) is thrown and the label keeps its text.
void LosCalcRun(const WheelTexts &texts, LosWindow &window, std::string_view decimalSeparator);

} // namespace calc
