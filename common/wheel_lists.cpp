/*
 * Fills the wheel-type and variant lists and reads a window's wheel controls back as plain texts
 * for the calculation. The position in the wheel-type list decides everything: it gives the wheel
 * kind and picks which of the two variant lists counts, both for reading and for finding the
 * control of a failed field.
 */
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

namespace {

// The variant list shown for the wheel kind chosen.
QComboBox &Variants(const WheelControls &controls)
{
    // Any position but 0 means helical, even -1 for no selection. ReadWheelTexts makes the same
    // test, so kind and variant always agree.
    return controls.wheelKind.currentIndex() == 0 ? controls.spurVariants
                                                  : controls.helicalVariants;
}

} // namespace

calc::WheelTexts ReadWheelTexts(const WheelControls &controls)
{
    calc::WheelTexts texts;
    texts.kind
        = controls.wheelKind.currentIndex() == 0 ? calc::WheelKind::Spur : calc::WheelKind::Helical;
    texts.Z = controls.Z.text().toStdString();
    texts.B = controls.B.text().toStdString();
    texts.m = controls.m.text().toStdString();
    texts.S = controls.S.text().toStdString();
    texts.variant = Variants(controls).currentText().toStdString();
    return texts;
}

QWidget *WheelFieldControl(const WheelControls &controls, calc::InputField field)
{
    using enum calc::InputField;
    switch (field) {
    case Z:
        return &controls.Z;
    case B:
        return &controls.B;
    case m:
        return &controls.m;
    case S:
        return &controls.S;
    case variant:
        return &Variants(controls);
    // Lets the caller look for the field among its own controls.
    default:
        return nullptr;
    }
}

} // namespace common
