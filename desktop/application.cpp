#include "application.h"

#include "error_report.h"
#include "message_box.h"
#include "window_system.h"

#include <QFile>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>

namespace desktop {

Application::Application(int &argc, char **argv)
    : QApplication(ChooseWindowSystem(argc, argv), argv)
{
    EndDisplayProbe();
    // Only the name: a display name would be appended to every window caption.
    setApplicationName(ApplicationTitle());
    // The whole interface is Russian, so Qt's own dialog texts are too.
    if (m_qtTranslator.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                            QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&m_qtTranslator);
    RegisterApplicationFonts();
    setFont(TahomaFont());
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportError(std::current_exception());
        return true;
    }
}

void RegisterApplicationFonts()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const char *files[] = {
        "/usr/share/wine/fonts/tahoma.ttf",
        "/usr/share/wine/fonts/tahomabd.ttf",
        "/usr/share/wine/fonts/ms_sans_serif.ttf",
    };
    for (const char *file : files) {
        if (QFile::exists(QString::fromLatin1(file)))
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    }
}

namespace {
QFont PixelFont(const QString &family, int pixels, bool bold = false)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}
} // namespace

QFont TahomaFont()
{
    return PixelFont(QStringLiteral("Tahoma"), 11);
}

QFont MsSansSerifFont()
{
    return PixelFont(QStringLiteral("MS Sans Serif"), 11);
}

QFont TitleFont()
{
    return PixelFont(QStringLiteral("Times New Roman"), 16, true);
}

QFont ProtocolFont()
{
    QFont font = PixelFont(QStringLiteral("Courier New"), 13);
    font.setStyleHint(QFont::Monospace);
    return font;
}

QString DecimalSeparator()
{
    return QLocale::system().decimalPoint();
}

} // namespace desktop
