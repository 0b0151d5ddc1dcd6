// What the printing module offers: a printer kept from one printing to the
// next, its set-up dialog and the printing of the protocol. The module holds
// Qt Print Support and the system's printing libraries; the program sees its
// printer only through these functions.
#pragma once

#include "desktop/module.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QDialog;
class QFont;
class QWidget;

namespace plunge {

// The module's printer: made, used and destroyed only by the module.
struct ModulePrinter;

// A printout that is to go into a file: the file's name and the document.
// The module makes the document; the program writes it, as it writes every
// file of the user's, whole or not at all. Empty for a printout that went to
// a printer.
struct PrintoutFile
{
    QString path;
    QByteArray pdf;
};

// The module's contract (see desktop::Module).
struct PrintingModule
{
    static constexpr char kFile[] = "tavrel-printing" TAVREL_MODULE_SUFFIX;
    static constexpr char kEntry[] = "tavrel_printing_module";
    static constexpr std::uint32_t kVersion = 1;

    desktop::ContractStamp stamp;

    ModulePrinter *(*makePrinter)();
    void (*destroyPrinter)(ModulePrinter *printer);
    // The printer set-up dialog over `parent`; what the user chooses in it
    // stays with the printer for the next printing.
    std::unique_ptr<QDialog> (*setUpDialog)(ModulePrinter &printer, QWidget *parent);
    // Prints `text` as one job named `document` (see PrintProtocol); throws
    // std::runtime_error naming where it was to go and why it failed.
    PrintoutFile (*print)(ModulePrinter &printer, const QString &document, const QString &text,
                          const QFont &screenFont);
};

} // namespace plunge

extern "C" const plunge::PrintingModule *tavrel_printing_module();
