#include "application.h"

#include "error_report.h"
#include "fonts.h"
#include "message_box.h"
#include "window_class.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QPlatformSurfaceEvent>
#include <QResource>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace desktop {

namespace {

// The window system the process will ask Qt for: -platform, else the
// environment, else Qt's default for this desktop (empty).
std::string_view RequestedPlatforms(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return argv[i + 1];
    }
    const char *fromEnvironment = std::getenv("QT_QPA_PLATFORM");
    return fromEnvironment ? fromEnvironment : "";
}

bool IsSet(const char *variable)
{
    const char *value = std::getenv(variable);
    return value && *value;
}

// True when every platform asked for (a ";"-separated list, arguments after
// ":" ignored) is one that draws on an X or Wayland display.
bool NeedsDisplay(std::string_view platforms)
{
    if (platforms.empty())
        return true;
    while (!platforms.empty()) {
        const std::size_t end = platforms.find(';');
        std::string_view name = platforms.substr(0, end);
        name = name.substr(0, name.find(':'));
        if (name != "xcb" && name.substr(0, 7) != "wayland")
            return false;
        platforms = end == std::string_view::npos ? std::string_view() : platforms.substr(end + 1);
    }
    return true;
}

// Without a display Qt would abort with an English text and a core dump; the
// user gets one line in Russian and a plain failure instead.
int &ExitUnlessDisplayFound(int &argc, char **argv)
{
    if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")
        && NeedsDisplay(RequestedPlatforms(argc, argv))) {
        std::fputs("Не найден графический дисплей: не заданы переменные окружения DISPLAY и "
                   "WAYLAND_DISPLAY; программу нужно запускать в графическом сеансе.\n",
            stderr);
        std::exit(EXIT_FAILURE);
    }
    return argc;
}

// The program's icon from the resources :/icons/<name>-<side>.argb, each the
// square's pixels as the build rendered them (premultiplied ARGB32, this
// machine's byte order): no image decoder and no image plugin at start-up.
QIcon ProgramIcon(const QString &name)
{
    QIcon icon;
    const QString prefix = name + u'-';
    const QDir icons(QStringLiteral(":/icons"));
    for (const QString &file : icons.entryList({prefix + QStringLiteral("*.argb")}, QDir::Files)) {
        const int side = QStringView(file).sliced(prefix.size()).chopped(5).toInt();
        const QByteArray pixels = QResource(icons.filePath(file)).uncompressedData();
        if (side < 1 || pixels.size() != qsizetype(side) * side * 4)
            continue;
        const QImage image(reinterpret_cast<const uchar *>(pixels.constData()), side, side,
            side * 4, QImage::Format_ARGB32_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace

Application::Application(int &argc, char **argv)
    : QApplication(ExitUnlessDisplayFound(argc, argv), argv)
{
    // Only the name: a display name would be appended to every window caption.
    setApplicationName(ApplicationTitle());
    // The whole interface is Russian, so Qt's own dialog texts are too.
    if (m_qtTranslator.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
            QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&m_qtTranslator);
    RegisterApplicationFonts();
    setFont(TahomaFont());
}

void Application::SetMenuEntry(const QString &desktopId, const QString &iconName)
{
    setDesktopFileName(desktopId);
    setWindowIcon(ProgramIcon(iconName));
    m_windowClass = desktopId.toUtf8();
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        // Every native window, as soon as it is made and before it is mapped.
        if (event->type() == QEvent::PlatformSurface && !m_windowClass.isEmpty()
            && receiver->isWindowType()
            && static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType()
                == QPlatformSurfaceEvent::SurfaceCreated)
            SetX11WindowClass(*static_cast<QWindow *>(receiver), m_windowClass);
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportError(std::current_exception());
        return true;
    }
}

} // namespace desktop
