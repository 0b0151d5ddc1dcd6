// The Los calculator's help, shown on F1 in any of its windows.
#pragma once

#include <QString>

namespace los {

QString HelpTitle();
// Headings (<h2>) and the text under them.
QString HelpText();

} // namespace los
