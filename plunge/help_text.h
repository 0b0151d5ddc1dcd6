// The plunge calculator's help, shown on F1 in any of its windows.
#pragma once

#include <QString>

namespace plunge {

QString HelpTitle();
// Headings (<h2>) and the text under them.
QString HelpText();

} // namespace plunge
