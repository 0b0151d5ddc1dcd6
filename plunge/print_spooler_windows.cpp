// The print spooler as the printing module meets it on Windows.
#include "plunge/print_spooler.h"

namespace plunge {

QString SpoolerProblem(const QString &)
{
    return {};
}

QString SpoolerRefusal()
{
    return {};
}

} // namespace plunge
