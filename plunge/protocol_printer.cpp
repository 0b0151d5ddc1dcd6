/*
 * Passes the printer's making, set-up and printing through the loaded module's function table,
 * then writes a printout meant for a file itself.
 */
#include "plunge/protocol_printer.h"

#include "desktop/module.h"
#include "desktop/user_file.h"

#include <QDialog>
#include <stdexcept>

namespace plunge {

namespace {

const PrintingModule &LoadedModule()
{
    try {
        return desktop::Module<PrintingModule>();
    } catch (const std::runtime_error &error) {
        throw std::runtime_error(std::string("Печать невозможна: ") + error.what());
    }
}

} // namespace

// The module must load before its printer is made, so m_module stays declared first; if loading
// throws, the destructor never runs.
ProtocolPrinter::ProtocolPrinter()
    : m_module(LoadedModule())
    , m_printer(m_module.makePrinter())
{ }

ProtocolPrinter::~ProtocolPrinter()
{
    // ModulePrinter is incomplete here, so the module has to delete it.
    m_module.destroyPrinter(m_printer);
}

std::unique_ptr<QDialog> ProtocolPrinter::SetUpDialog(QWidget *parent)
{
    return m_module.setUpDialog(*m_printer, parent);
}

void ProtocolPrinter::Print(const QString &document, const QString &text, const QFont &screenFont)
{
    const PrintoutFile file = m_module.print(*m_printer, document, text, screenFont);
    if (!file.path.isEmpty())
        desktop::ReplaceFile(file.path, file.pdf);
}

} // namespace plunge
