// The printed protocol: the text in the text area's font at its point size,
// laid out on the printer's pages.
#pragma once

#include "plunge/printing_module.h"

class QFont;
class QPrinter;
class QString;

namespace plunge {

// «Не удалось напечатать протокол на принтере «printer»: cause.»
QString PrinterFailure(const QString &printer, const QString &cause);

// The screen font at the size it has on a 96-dpi screen, in points, so that
// paper shows what the window shows (Courier New 13 px is 9.75 pt).
QFont PrintFont(const QFont &screenFont);

// Prints text as one job on printer, under the printer's document name: lines
// wrapped within the page's width, as many pages as the text needs. A job
// for the printer's output file comes back as the file's name and the PDF,
// for the caller to write; a job for a printer is sent to the spooler, after
// asking it whether it can take one. Throws std::runtime_error naming where
// the printout was to go and why it failed; the printer is left ready for
// the next job either way.
PrintoutFile PrintProtocol(const QString &text, const QFont &screenFont, QPrinter &printer);

} // namespace plunge
