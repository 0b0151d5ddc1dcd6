// The items of the wheel-type list and of each wheel kind's variant list: the
// same in both main windows.
#pragma once

#include <QStringList>

namespace desktop {

// Position 0 the spur wheel, position 1 the helical wheel.
QStringList WheelKindItems();
QStringList SpurVariantItems();
QStringList HelicalVariantItems();

} // namespace desktop
