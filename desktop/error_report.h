// The general error report: one boundary where an exception thrown by a click
// becomes a message box, so that the click ends and the program goes on.
#pragma once

#include <QString>
#include <exception>
#include <utility>

class QWidget;

namespace desktop {

// The Russian text shown for an exception that reached the boundary.
QString ErrorReportText(std::exception_ptr error);

// Shows the general error report for the exception being handled.
void ReportError(std::exception_ptr error, QWidget *parent = nullptr);

// Runs one event handler; anything it throws is reported, never passed on to
// the event loop.
template<class Handler> void Guarded(QWidget *parent, Handler &&handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        ReportError(std::current_exception(), parent);
    }
}

} // namespace desktop
