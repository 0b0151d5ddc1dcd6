// What loading a module says on every system; module_posix.cpp and
// module_windows.cpp load it.
#include "desktop/module.h"

#include "desktop/module_file.h"

#include <QString>
#include <stdexcept>

namespace desktop {

void ThrowModuleFailure(const char *file, const QString &reason)
{
    throw std::runtime_error(QStringLiteral("модуль программы «%1» не загружается: %2")
                                 .arg(QString::fromUtf8(file), reason)
                                 .toStdString());
}

void ThrowEmptyModule(const char *file)
{
    ThrowModuleFailure(file, QStringLiteral("нет входа"));
}

void CheckContractStamp(const char *file, const ContractStamp &stamp, std::uint32_t version)
{
    if (stamp.mark != kContractMark || stamp.version != version)
        ThrowModuleFailure(file, TruncatedModuleText());
}

} // namespace desktop
