/*
 * Builds each list afresh on every call; a variant's number is not its row: spur row 4 passes
 * number 11.
 */
#include "wheel_lists.h"

#include "form_kit.h"

namespace desktop {

QStringList WheelKindItems()
{
    return {QStringLiteral("Прямозубое колесо"), QStringLiteral("Косозубое колесо")};
}

QStringList SpurVariantItems()
{
    return NumberItems({1, 2, 3, 4, 11, 22, 33, 44});
}

QStringList HelicalVariantItems()
{
    return NumberItems({1, 2, 3, 4, 5, 6, 7, 8, 11, 22, 33, 44, 55, 66, 77, 88});
}

} // namespace desktop
