// The printing module: the protocol window's printer on Qt Print Support.
#include "plunge/protocol_printer.h"
#include "plunge/protocol_printing.h"

#include <QPrintDialog>
#include <QPrinter>

namespace plunge {

namespace {

class QtProtocolPrinter : public ProtocolPrinter
{
public:
    std::unique_ptr<QDialog> SetUpDialog(QWidget *parent) override
    {
        return std::make_unique<QPrintDialog>(&m_printer, parent);
    }

    void Print(const QString &document, const QString &text, const QFont &screenFont) override
    {
        m_printer.setDocName(document);
        PrintProtocol(text, screenFont, m_printer);
    }

private:
    QPrinter m_printer {QPrinter::HighResolution};
};

} // namespace

} // namespace plunge

extern "C" plunge::ProtocolPrinter *tavrel_make_protocol_printer()
{
    return new plunge::QtProtocolPrinter;
}
