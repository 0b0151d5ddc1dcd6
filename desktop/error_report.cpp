/*
 * Turns a caught exception into a text for the user and shows it in the message box.
 */
#include "error_report.h"

#include "message_box.h"

#include <new>
#include <stdexcept>

namespace desktop {

QString ErrorReportText(std::exception_ptr error)
{
    try {
        // Rethrown to sort it by type; the pointer must hold an exception.
        std::rethrow_exception(error);
    } catch (const std::bad_alloc &) {
        // Caught ahead of its base std::exception, whose branch would show what().
        return QStringLiteral("Недостаточно памяти для выполнения операции.");
    } catch (const std::exception &e) {
        // The calculations' errors carry their own Russian text.
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Непредвиденная ошибка.");
    }
}

void ReportError(std::exception_ptr error, QWidget *parent)
{
    ShowMessage(ErrorReportText(error), parent);
}

} // namespace desktop
