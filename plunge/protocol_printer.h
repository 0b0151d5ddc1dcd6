// The printer of the protocol window. It lives in the printing module, with
// Qt Print Support and the system's printing libraries under it, and is made
// when the user first prints.
#pragma once

#include <memory>

class QDialog;
class QFont;
class QString;
class QWidget;

namespace plunge {

class ProtocolPrinter
{
public:
    virtual ~ProtocolPrinter() = default;
    // The printer set-up dialog for this printer, over `parent`; what the user
    // chooses in it stays with the printer for the next printing.
    virtual std::unique_ptr<QDialog> SetUpDialog(QWidget *parent) = 0;
    // Prints `text` as one job named `document` (see PrintProtocol); throws
    // std::runtime_error naming where it was to go and why it failed.
    virtual void Print(const QString &document, const QString &text, const QFont &screenFont) = 0;
};

inline constexpr char kPrintingModuleFile[] = "tavrel-printing.so";
inline constexpr char kPrintingModuleEntry[] = "tavrel_make_protocol_printer";

// Loads the printing module (once) and makes a printer; throws
// std::runtime_error naming the module when it cannot be loaded.
std::unique_ptr<ProtocolPrinter> MakeProtocolPrinter();

} // namespace plunge

extern "C" plunge::ProtocolPrinter *tavrel_make_protocol_printer();
