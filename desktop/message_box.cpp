#include "message_box.h"

#include "window_placement.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <algorithm>

namespace desktop {

namespace {

std::function<void(const QString &)> &Recorder()
{
    static std::function<void(const QString &)> recorder;
    return recorder;
}

// How often and how long a box shown is watched for the frame a window
// manager puts around it.
constexpr int kFramePollMs = 20;
constexpr int kFramePolls = 150;

// Beside the title, a window manager's title bar holds the window's icon and
// its buttons: minimise, maximise and close (openbox draws all three whatever
// the window asks for), with a margin at each end; each takes about as much
// as the bar is tall.
constexpr int kTitleBarItems = 6;

// Qt sizes a message box for its text and for a title bar of its own guess
// (the title in Qt's own title font and 50 px), which a window manager's
// icon and buttons beside the title outgrow: «Расчет» showed as «Ра...ет».
// This box is made as wide as the bar needs: the title in the system's title
// font, bold as window managers draw titles, beside kTitleBarItems. The
// bar's height is measured from the frame once the window manager has framed
// the box; till then it is taken from the style's own title bars.
class TitledMessageBox : public QMessageBox
{
public:
    TitledMessageBox(const QString &text, QWidget *parent)
        : QMessageBox(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok, parent)
    {
        m_frameWatch.setInterval(kFramePollMs);
        QObject::connect(&m_frameWatch, &QTimer::timeout, this, [this] { WatchFrame(); });
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        // Qt sets the box's size here.
        QMessageBox::showEvent(event);
        WidenForTitle(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
        m_polls = 0;
        m_frameWatch.start();
    }

private:
    void WatchFrame()
    {
        const QWindow *handle = windowHandle();
        if (!isVisible() || !handle || ++m_polls > kFramePolls) {
            m_frameWatch.stop();
            return;
        }
        const QMargins frame = handle->frameMargins();
        if (frame.top() <= frame.left())
            return;
        m_frameWatch.stop();
        WidenForTitle(frame.top() - frame.left());
    }

    void WidenForTitle(int barHeight)
    {
        QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        font.setBold(true);
        const int need = QFontMetrics(font, this).horizontalAdvance(windowTitle())
            + kTitleBarItems * std::max(barHeight, 0);
        if (width() >= need)
            return;
        // Grown on both sides alike, within the screen's work area.
        QRect place = geometry();
        const int grow = need - place.width();
        place.setWidth(need);
        place.translate(-grow / 2, 0);
        if (const QScreen *screen = this->screen()) {
            const QRect area = screen->availableGeometry();
            place.moveLeft(std::clamp(place.left(), area.left(),
                                      std::max(area.left(), area.right() + 1 - place.width())));
        }
        setFixedWidth(need);
        if (isVisible())
            setGeometry(place);
    }

    QTimer m_frameWatch;
    int m_polls = 0;
};

} // namespace

QString ApplicationTitle()
{
    return QStringLiteral("Расчет");
}

void ShowMessage(const QString &text, QWidget *parent)
{
    if (Recorder()) {
        Recorder()(text);
        return;
    }
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    TitledMessageBox box(shown, parent ? parent : QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    KeepInWorkArea(box);
    box.exec();
}

void SetMessageRecorder(std::function<void(const QString &)> recorder)
{
    Recorder() = std::move(recorder);
}

} // namespace desktop
