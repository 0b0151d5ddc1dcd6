#include "common/wheel_lists.h"

#include "desktop/form_kit.h"

#include <QComboBox>
#include <QLineEdit>

namespace common {

using desktop::NumberItems;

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

calc::WheelTexts ReadWheelTexts(const WheelControls &controls)
{
    calc::WheelTexts texts;
    texts.kind
        = controls.wheelKind.currentIndex() == 0 ? calc::WheelKind::Spur : calc::WheelKind::Helical;
    texts.Z = controls.Z.text().toStdString();
    texts.B = controls.B.text().toStdString();
    texts.m = controls.m.text().toStdString();
    texts.S = controls.S.text().toStdString();
    const QComboBox &variants
        = texts.kind == calc::WheelKind::Spur ? controls.spurVariants : controls.helicalVariants;
    texts.variant = variants.currentText().toStdString();
    return texts;
}

} // namespace common
