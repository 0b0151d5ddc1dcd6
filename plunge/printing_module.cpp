// The printing module: the protocol window's printer on Qt Print Support.
#include "plunge/printing_module.h"
#include "plunge/print_spooler.h"
#include "plunge/protocol_printing.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <stdexcept>
#include <utility>

namespace plunge {

struct ModulePrinter
{
    QPrinter printer {QPrinter::HighResolution};
    // Why the printer chosen in the set-up dialog cannot print, found when
    // the dialog was answered; reported by the next printing.
    QString problem;
};

namespace {

// The set-up dialog asks the spooler about the chosen printer before taking
// the choice: taking it asks the spooler too, in this thread and with no
// limit. A printer the spooler cannot serve leaves the old choice in place.
// It reads as a set-up, not as a print dialog: printing follows whatever the
// answer, so «Отмена» only keeps the printer as it was.
class SetUpDialogWithLimit : public QPrintDialog
{
public:
    SetUpDialogWithLimit(ModulePrinter &printer, QWidget *parent)
        : QPrintDialog(&printer.printer, parent)
        , m_printer(printer)
    {
        // Named once made: showing it keeps these texts (the test shows it
        // under Qt's Russian translation).
        NameAsSetUp();
    }

    void accept() override
    {
        m_printer.problem.clear();
        // The list's last entry is printing into a file, which needs no spooler.
        const auto *printers = findChild<QComboBox *>(QStringLiteral("printers"));
        if (printers != nullptr && printers->currentIndex() >= 0
            && printers->currentIndex() + 1 < printers->count()) {
            const QString problem = SpoolerProblem(printers->currentText());
            if (!problem.isEmpty()) {
                m_printer.problem = PrinterFailure(printers->currentText(), problem);
                QDialog::accept();
                return;
            }
        }
        QPrintDialog::accept();
    }

private:
    void NameAsSetUp()
    {
        setWindowTitle(QStringLiteral("Настройка печати"));
        // The dialog's own buttons, not those of a dialog it opens.
        auto *buttons = findChild<QDialogButtonBox *>(QString(), Qt::FindDirectChildrenOnly);
        if (QPushButton *accept = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr)
            accept->setText(QStringLiteral("ОК"));
    }

    ModulePrinter &m_printer;
};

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
    return std::make_unique<SetUpDialogWithLimit>(printer, parent);
}

PrintoutFile Print(ModulePrinter &printer, const QString &document, const QString &text,
                   const QFont &screenFont)
{
    if (!printer.problem.isEmpty())
        throw std::runtime_error(std::exchange(printer.problem, QString()).toStdString());
    printer.printer.setDocName(document);
    return PrintProtocol(text, screenFont, printer.printer);
}

} // namespace

} // namespace plunge

extern "C" const plunge::PrintingModule *tavrel_printing_module()
{
    static const plunge::PrintingModule module {desktop::StampOf<plunge::PrintingModule>(),
                                                plunge::MakePrinter, plunge::DestroyPrinter,
                                                plunge::SetUpDialog, plunge::Print};
    return &module;
}
