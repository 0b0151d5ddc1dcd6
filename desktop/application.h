// The application object of both programs: title "Расчет", the fonts the
// windows are drawn with, and the last safety net of the general error report.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QFont>
#include <QString>
#include <QTranslator>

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
    QTranslator m_qtTranslator;
    QByteArray m_windowClass;
};

// Registers the metric-compatible Tahoma and MS Sans Serif shipped outside
// fontconfig's search path. Safe to call more than once.
void RegisterApplicationFonts();

// Fonts of the windows, at their pixel sizes.
QFont TahomaFont();      // Tahoma 11 px
QFont MsSansSerifFont(); // MS Sans Serif 11 px
QFont TitleFont();       // Times New Roman bold 16 px
QFont ProtocolFont();    // Courier New 13 px

// The decimal separator of the user's locale (LC_NUMERIC), for reading fields
// and for both label forms.
QString DecimalSeparator();

} // namespace desktop
