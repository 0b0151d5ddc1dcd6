// The printer of the protocol window. It lives in the printing module, with
// Qt Print Support and the system's printing libraries under it, and is made
// when the user first prints.
#pragma once

#include "plunge/printing_module.h"

namespace plunge {

class ProtocolPrinter
{
public:
    // Loads the printing module (once) and makes its printer; throws
    // std::runtime_error naming the module when it cannot be loaded.
    ProtocolPrinter();
    ~ProtocolPrinter();
    ProtocolPrinter(const ProtocolPrinter &) = delete;
    ProtocolPrinter &operator=(const ProtocolPrinter &) = delete;

    // The printer set-up dialog for this printer, over `parent`.
    std::unique_ptr<QDialog> SetUpDialog(QWidget *parent);
    // Prints `text` as one job named `document`; a printout into a file is
    // written as the user's files are. Throws std::runtime_error (a
    // calc::FileError for the file) naming where it was to go and why it
    // failed.
    void Print(const QString &document, const QString &text, const QFont &screenFont);

private:
    const PrintingModule &m_module;
    ModulePrinter *m_printer;
};

} // namespace plunge
