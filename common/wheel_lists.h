// The wheel-type list and each wheel kind's variant list, the same in both
// main windows: their items, the wheel data read from a window when a
// calculation starts, and the control of a wheel field that failed.
#pragma once

#include "calc/input_field.h"
#include "calc/wheel_texts.h"

#include <QStringList>

class QComboBox;
class QLineEdit;
class QWidget;

namespace common {

// Position 0 the spur wheel, position 1 the helical wheel.
QStringList WheelKindItems();
QStringList SpurVariantItems();
QStringList HelicalVariantItems();

// The wheel kind from the wheel-type list, the fields' texts, and the selected
// item of the variant list that belongs to the kind.
struct WheelControls
{
    QComboBox &wheelKind;
    QLineEdit &Z, &B, &m, &S;
    QComboBox &spurVariants, &helicalVariants;
};
calc::WheelTexts ReadWheelTexts(const WheelControls &controls);

// The control of one of the wheel's fields (the variant: the list of the kind
// chosen); nullptr for a field that is not the wheel's.
QWidget *WheelFieldControl(const WheelControls &controls, calc::InputField field);

} // namespace common
