#include "window_placement.h"

#include "desktop/window_frame.h"

#include <QApplication>
#include <QEvent>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace desktop {

namespace {

// The least a form window can be made, scrolled, where it cannot show the whole form.
constexpr QSize kLeastFormWindow(160, 120);
// How much of the form around a control the focus reaches is scrolled into view.
constexpr int kFocusMargin = 8;
// The scroll area a form page lies in.
constexpr const char *kFormScrollName = "FormScroll";
// How often and how long a window shown is watched for its frame.
constexpr int kFramePollMs = 20;
constexpr int kFramePolls = 250;
// Once framed, how many polls the frame must stay as it is before the watch
// ends: the frame a window manager reports may still change after it first
// shows, and the window is refitted to each change.
constexpr int kSteadyFramePolls = 15;

// At a fractional scale a window's place and size are rounded to whole
// device pixels, and may come out a pixel larger or smaller than asked: a
// pixel to spare, where the rounding is fractional, makes up for it.
int RoundingSlack(const QWidget &window)
{
    const qreal ratio = window.devicePixelRatioF();
    return ratio == std::floor(ratio) ? 0 : 1;
}

// The work area of the window's screen, with the rounding's pixel in from
// each edge, so the frame never reaches past it.
QRect WorkArea(const QWidget &window, const QScreen &screen)
{
    const int slack = RoundingSlack(window);
    return screen.availableGeometry().adjusted(slack, slack, -slack, -slack);
}

QSize Grown(QSize size, const QMargins &margins)
{
    return {size.width() + margins.left() + margins.right(),
            size.height() + margins.top() + margins.bottom()};
}

QSize Shrunk(QSize size, const QMargins &margins)
{
    return {size.width() - margins.left() - margins.right(),
            size.height() - margins.top() - margins.bottom()};
}

// A start within [low, high - length], the low end winning where it cannot hold it.
int Within(int start, int length, int low, int high)
{
    return std::max(low, std::min(start, high - length));
}

// The size and place a window is designed with, applied once its frame is
// known: its outer size (none: the client size stays) and its frame's place
// (none: centred).
struct Design
{
    std::optional<QSize> outerSize;
    std::optional<QPoint> outerPosition;
};

// Watches the window's showings and keeps it within the work area; places
// it as designed, if it is, once its frame shows up.
class WorkAreaPlacement : public QObject
{
public:
    static constexpr const char *kName = "WorkAreaPlacement";

    WorkAreaPlacement(QWidget &window, std::optional<Design> design, QScrollArea *form)
        : QObject(&window)
        , m_window(window)
        , m_design(design)
        , m_form(form)
    {
        setObjectName(QLatin1String(kName));
        window.installEventFilter(this);
        m_framing.setInterval(kFramePollMs);
        connect(&m_framing, &QTimer::timeout, this, &WorkAreaPlacement::WatchFrame);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_window && event->type() == QEvent::Show) {
            // Before the window is mapped, and again after its own showing,
            // which may still size it (a message box does) or place it (a
            // dialog goes over its parent unless it was moved before, so
            // until then only a designed window is moved).
            Fit(m_design.has_value());
            const auto fitAfterShowing = [this] { Fit(true); };
            QMetaObject::invokeMethod(this, fitAfterShowing, Qt::QueuedConnection);
            // A window manager frames the window after it is mapped, and tells
            // no event of it.
            if (!m_framed || m_steadyPolls < kSteadyFramePolls) {
                m_polls = 0;
                m_framing.start();
            }
        }
        return false;
    }

private:
    void WatchFrame()
    {
        if (!m_window.isVisible() || ++m_polls > kFramePolls
            || m_steadyPolls >= kSteadyFramePolls) {
            m_framing.stop();
            return;
        }
        const QMargins frame = WindowFrame(m_window);
        if (frame.isNull())
            return;
        if (m_framed && frame == m_fittedFrame) {
            ++m_steadyPolls;
            return;
        }
        m_steadyPolls = 0;
        Fit(true);
    }

    // The client size: the form's where it fits the room, else the room's
    // with the form scrolled (and the window's limits set to match).
    QSize FormWindowSize(QSize room)
    {
        const QSize form = m_form->widget()->size();
        if (form.width() <= room.width() && form.height() <= room.height()) {
            m_window.setFixedSize(form);
            return form;
        }
        // The whole form with the scroll bars it then needs beside it.
        const int bar = m_form->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_form)
            + RoundingSlack(m_window);
        QSize whole = form;
        if (whole.height() > room.height())
            whole.rwidth() += bar;
        if (whole.width() > room.width())
            whole.rheight() += bar;
        if (whole.height() > room.height() && form.height() <= room.height())
            whole.rwidth() += bar;
        m_window.setMinimumSize(kLeastFormWindow.boundedTo(room));
        m_window.setMaximumSize(whole);
        return whole.boundedTo(room);
    }

    // Resizes the window to what the work area holds and, if `move`, puts its
    // frame inside the area.
    void Fit(bool move)
    {
        const QScreen *screen = m_window.screen();
        if (!screen)
            return;
        const QRect area = WorkArea(m_window, *screen);
        if (!m_window.isVisible())
            return;
        const QMargins frame = WindowFrame(m_window);
        m_fittedFrame = frame;
        const bool framing = !m_framed && !frame.isNull();
        m_framed = m_framed || framing;
        const bool designNow = framing && m_design;
        const QSize room = Shrunk(area.size(), frame);

        QSize size = m_window.size();
        if (m_form)
            size = FormWindowSize(room);
        else if (designNow && m_design->outerSize)
            size = Shrunk(*m_design->outerSize, frame);
        size = size.boundedTo(room).expandedTo(m_window.minimumSize());

        const QSize outer = Grown(size, frame);
        const QPoint inset(frame.left(), frame.top());
        QPoint place = m_window.geometry().topLeft() - inset;
        if (designNow) {
            // The designed place, or the middle of the work area.
            place = m_design->outerPosition.value_or(
                area.center() - QPoint((outer.width() - 1) / 2, (outer.height() - 1) / 2));
        }
        place = QPoint(Within(place.x(), outer.width(), area.left(), area.right() + 1),
                       Within(place.y(), outer.height(), area.top(), area.bottom() + 1));
        // By the client's place: the widget's own idea of the frame may be
        // out of date.
        const QRect client(place + inset, size);
        if (!move)
            m_window.resize(size);
        else if (client != m_window.geometry())
            m_window.setGeometry(client);
    }

    QWidget &m_window;
    std::optional<Design> m_design;
    QScrollArea *m_form;
    QTimer m_framing;
    int m_polls = 0;
    int m_steadyPolls = 0; // polls the frame has stayed as last fitted to
    QMargins m_fittedFrame;
    bool m_framed = false; // the frame is known (and the design applied)
};

// Where the control lies on the form, in the form's own coordinates.
QRect PlaceOnForm(const QWidget &form, const QWidget &control)
{
    return {control.mapTo(&form, QPoint(0, 0)), control.size()};
}

// Scrolls the form's scroll area so that place is in view, with a little of
// what is around it (ensureWidgetVisible would show a field's cursor only).
void ScrollToPlace(QScrollArea &scroll, const QRect &place)
{
    scroll.ensureVisible(place.center().x(), place.center().y(), place.width() / 2 + kFocusMargin,
                         place.height() / 2 + kFocusMargin);
}

// The scroll area of the form the control lies on, if it lies on one.
QScrollArea *FormScrollOf(const QWidget &control)
{
    for (QWidget *parent = control.parentWidget(); parent; parent = parent->parentWidget()) {
        auto *scroll = qobject_cast<QScrollArea *>(parent);
        if (scroll && scroll->objectName() == QLatin1String(kFormScrollName) && scroll->widget()
            && scroll->widget()->isAncestorOf(&control))
            return scroll;
    }
    return nullptr;
}

} // namespace

void CentreOnScreen(QWidget &window)
{
    if (const QScreen *screen = window.screen()) {
        // A top-level window's position is that of its frame.
        const QRect outer = window.frameGeometry();
        window.move(screen->availableGeometry().center() - (outer.center() - outer.topLeft()));
    }
}

void KeepInWorkArea(QWidget &window)
{
    if (!window.findChild<QObject *>(QLatin1String(WorkAreaPlacement::kName),
                                     Qt::FindDirectChildrenOnly))
        new WorkAreaPlacement(window, std::nullopt, nullptr);
}

void PlaceInWorkArea(QWidget &window, std::optional<QSize> outerSize,
                     std::optional<QPoint> outerPosition)
{
    new WorkAreaPlacement(window, Design {outerSize, outerPosition}, nullptr);
}

QWidget *MakeFormPage(QWidget &window, QSize size)
{
    auto *scroll = new QScrollArea(&window);
    scroll->setObjectName(QLatin1String(kFormScrollName));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(false);
    scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The form's controls take the focus, never the scrolling around them.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("FormPage"));
    page->resize(size);
    scroll->setWidget(page);

    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    window.setFixedSize(size);

    // Whatever moves the focus (Tab, a label's shortcut, the program itself)
    // scrolls the whole control it reaches into view.
    QObject::connect(qApp, &QApplication::focusChanged, scroll,
                     [scroll = QPointer<QScrollArea>(scroll)](QWidget *, QWidget *now) {
                         QWidget *form = scroll ? scroll->widget() : nullptr;
                         if (now && form && form->isAncestorOf(now))
                             ScrollToPlace(*scroll, PlaceOnForm(*form, *now));
                     });
    new WorkAreaPlacement(window, Design {}, scroll);
    return page;
}

void BringIntoView(std::initializer_list<const QWidget *> controls)
{
    if (controls.size() == 0)
        return;
    QScrollArea *scroll = FormScrollOf(**controls.begin());
    if (!scroll)
        return;
    const QWidget &form = *scroll->widget();
    QRect together;
    for (const QWidget *control : controls) {
        if (form.isAncestorOf(control))
            together |= PlaceOnForm(form, *control);
    }
    ScrollToPlace(*scroll, together);
    const QWidget *focused = QApplication::focusWidget();
    if (focused && form.isAncestorOf(focused))
        ScrollToPlace(*scroll, PlaceOnForm(form, *focused));
}

} // namespace desktop
