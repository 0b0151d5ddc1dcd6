#include "application.h"

#include "error_report.h"
#include "fonts.h"
#include "message_box.h"
#include "module.h"
#include "qt_translation.h"
#include "window_class.h"
#include "window_system.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPlatformSurfaceEvent>
#include <QResource>
#include <QWindow>

namespace desktop {

namespace {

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

// What is settled before the application object exists: where libraries may
// come from, and the window system.
int &PrepareStart(int &argc, char **argv)
{
    LimitLibrarySearch();
    return ChooseWindowSystem(argc, argv);
}

} // namespace

Application::Application(int &argc, char **argv)
    : QApplication(PrepareStart(argc, argv), argv)
{
    EndDisplayProbe();
    // Only the name: a display name would be appended to every window caption.
    setApplicationName(ApplicationTitle());
    // The whole interface is Russian, so Qt's own dialog texts are too.
    if (m_qtTranslation.Load())
        installTranslator(&m_qtTranslation);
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
