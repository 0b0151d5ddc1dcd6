#include "plunge/protocol_printer.h"

#include "desktop/module.h"

#include <stdexcept>

namespace plunge {

std::unique_ptr<ProtocolPrinter> MakeProtocolPrinter()
{
    try {
        auto make = reinterpret_cast<ProtocolPrinter *(*)()>(
            desktop::ModuleEntry(kPrintingModuleFile, kPrintingModuleEntry));
        return std::unique_ptr<ProtocolPrinter>(make());
    } catch (const std::runtime_error &error) {
        throw std::runtime_error(std::string("Печать невозможна: ") + error.what());
    }
}

} // namespace plunge
