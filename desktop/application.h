// The application object of both programs: it refuses to start without a
// display, names the application "Расчет", speaks Russian in Qt's own dialogs,
// sets the windows' font and is the last safety net of the general error report.
#pragma once

#include "qt_translation.h"

#include <QApplication>
#include <QByteArray>
#include <QString>

namespace desktop {

class Application : public QApplication
{
public:
    Application(int &argc, char **argv);
    // Ties the program's windows to its menu entry: the desktop file name
    // (desktopId.desktop), every window's icon (the resources
    // :/icons/<iconName>-<size>.argb) and, on X11, the window class desktopId.
    void SetMenuEntry(const QString &desktopId, const QString &iconName);
    // An exception that escaped a handler is reported here instead of
    // unwinding through Qt's event loop.
    bool notify(QObject *receiver, QEvent *event) override;

private:
    QtTranslation m_qtTranslation;
    QByteArray m_windowClass;
};

} // namespace desktop
