// The decimal separator of the user's locale.
#pragma once

#include <QString>

namespace desktop {

// The separator of LC_NUMERIC, for reading fields and for both label forms.
QString DecimalSeparator();

} // namespace desktop
