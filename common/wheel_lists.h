// The wheel-type list and each wheel kind's variant list, the same in both
// main windows: their items, and the wheel data read from a window when a
// calculation starts.
#pragma once

#include "calc/wheel_texts.h"

#include <QStringList>

class QComboBox;
class QLineEdit;

namespace common {

// Position 0 the spur wheel, position 1 the helical wheel.
QStringList WheelKindItems();
QStringList SpurVariantItems();
QStringList HelicalVariantItems();

// The wheel kind from the wheel-type list, the fields' texts, and the selected
// item of the variant list that belongs to the kind.
struct WheelControls
{
    const QComboBox &wheelKind;
    const QLineEdit &Z, &B, &m, &S;
    const QComboBox &spurVariants, &helicalVariants;
};
calc::WheelTexts ReadWheelTexts(const WheelControls &controls);

} // namespace common
