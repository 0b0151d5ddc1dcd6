// The decimal separator on Windows: the user's regional setting, where the
// programs of the control panel's "Region" set it.
#include "decimal_separator.h"

#include <QLocale>
#include <iterator>
#include <windows.h>

namespace desktop {

QString DecimalSeparator()
{
    wchar_t separator[8] = {};
    const int length = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator,
                                         int(std::size(separator)));
    if (length > 1)
        return QString::fromWCharArray(separator, length - 1);
    return QLocale::system().decimalPoint();
}

} // namespace desktop
