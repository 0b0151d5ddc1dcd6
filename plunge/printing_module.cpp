// The printing module: the protocol window's printer on Qt Print Support.
#include "plunge/printing_module.h"
#include "plunge/protocol_printing.h"

#include <QPrintDialog>
#include <QPrinter>

namespace plunge {

struct ModulePrinter
{
    QPrinter printer {QPrinter::HighResolution};
};

namespace {

ModulePrinter *MakePrinter()
{
    return new ModulePrinter;
}

void DestroyPrinter(ModulePrinter *printer)
{
    delete printer;
}

std::unique_ptr<QDialog> SetUpDialog(ModulePrinter &printer, QWidget *parent)
{
    return std::make_unique<QPrintDialog>(&printer.printer, parent);
}

PrintoutFile Print(
    ModulePrinter &printer, const QString &document, const QString &text, const QFont &screenFont)
{
    printer.printer.setDocName(document);
    return PrintProtocol(text, screenFont, printer.printer);
}

} // namespace

} // namespace plunge

extern "C" const plunge::PrintingModule *tavrel_printing_module()
{
    static const plunge::PrintingModule module {
        plunge::MakePrinter, plunge::DestroyPrinter, plunge::SetUpDialog, plunge::Print};
    return &module;
}
