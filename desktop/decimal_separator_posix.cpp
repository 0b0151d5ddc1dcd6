/*
 * Asks Qt's system locale on each call and keeps no copy.
 */
#include "decimal_separator.h"

#include <QLocale>

namespace desktop {

QString DecimalSeparator()
{
    return QLocale::system().decimalPoint();
}

} // namespace desktop
