/*
 * Checks that windows, controls and captions fit on the screen, by comparing geometry and, for
 * tool buttons, drawn pixels. A check given a why stops at the first thing that does not fit,
 * describes it there and returns false; why means something only after false, since ViewerFits
 * fills it in advance. MainWindowFits builds on WithinWorkArea and WorkAreaHolds,
 * EveryControlComesIntoView on ShownWhole, and ViewerFits runs three of the checks on a modal
 * window. Sizes are Qt's logical pixels, except in the Windows calls and the grabbed images.
 */
#include "work_area.h"

#include "support/user_actions.h"
#include "support/window_test_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <QWindow>
#include <cmath>

#ifdef _WIN32
#include <windows.h>
#endif

namespace test_support {

namespace {

// Width and height first, then the corner: "320x200 at 10,20".
QString Text(const QRect &rect)
{
    return QStringLiteral("%1x%2 at %3,%4")
        .arg(rect.width())
        .arg(rect.height())
        .arg(rect.x())
        .arg(rect.y());
}

// Falls back to the class name, so that a message still tells something of a widget without an
// object name.
QString Name(const QWidget &widget)
{
    return widget.objectName().isEmpty() ? QLatin1String(widget.metaObject()->className())
                                         : widget.objectName();
}

} // namespace

#ifdef _WIN32
// Windows' own account, beside Qt's: the window's rectangle, its frame
// included, within its monitor's work area, in the system's pixels.
bool WithinSystemWorkArea(const QWidget &window, QString *why)
{
    // The handle is null until the widget has a native window. True then means that there was
    // nothing to measure.
    const QWindow *handle = window.windowHandle();
    // Only the system's own platform has a window of the system's behind it.
    if (!handle || QGuiApplication::platformName() != QLatin1String("windows"))
        return true;
    const auto hwnd = reinterpret_cast<HWND>(handle->winId());
    RECT frame = {};
    MONITORINFO monitor = {};
    // Must be set before the call: GetMonitorInfoW fails on a structure whose size it does not
    // know.
    monitor.cbSize = sizeof monitor;
    if (!GetWindowRect(hwnd, &frame)
        || !GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor)) {
        *why = QStringLiteral("%1: Windows gives no rectangle of it").arg(Name(window));
        return false;
    }
    const RECT &area = monitor.rcWork;
    // The right and bottom of a RECT lie just past its last pixel, so equal edges still fit: a
    // frame ending at 1040 is within an area ending at 1040.
    if (frame.left >= area.left && frame.top >= area.top && frame.right <= area.right
        && frame.bottom <= area.bottom)
        return true;
    *why = QStringLiteral("%1: Windows' window rectangle %2x%3 at %4,%5 is not within the work "
                          "area %6x%7 at %8,%9")
               .arg(Name(window))
               .arg(frame.right - frame.left)
               .arg(frame.bottom - frame.top)
               .arg(frame.left)
               .arg(frame.top)
               .arg(area.right - area.left)
               .arg(area.bottom - area.top)
               .arg(area.left)
               .arg(area.top);
    return false;
}
#endif

// The height with the frame, in logical pixels. On the Windows platform the system's rectangle is
// divided by the window's scale, so 750 system pixels at 1.25 give 600; without a native window,
// or when the call fails, Qt's own frame geometry is used.
int FrameHeight(const QWidget &window)
{
#ifdef _WIN32
    const QWindow *handle = window.windowHandle();
    if (handle && QGuiApplication::platformName() == QLatin1String("windows")) {
        RECT frame = {};
        if (GetWindowRect(reinterpret_cast<HWND>(handle->winId()), &frame))
            return int(std::lround((frame.bottom - frame.top) / window.devicePixelRatioF()));
    }
#endif
    return window.frameGeometry().height();
}

bool WithinWorkArea(const QWidget &window, QString *why)
{
    const QScreen *screen = window.screen();
    if (!screen) {
        *why = QStringLiteral("%1 is on no screen").arg(Name(window));
        return false;
    }
    // The available geometry leaves out what panels and task bars reserve, where the system
    // reports it.
    const QRect area = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    if (area.contains(frame)) {
#ifdef _WIN32
        // Qt's account has passed by now; the system's can still fail the window, and then writes
        // its own reason.
        return WithinSystemWorkArea(window, why);
#else
        return true;
#endif
    }
    *why = QStringLiteral("%1: frame %2 is not within the work area %3")
               .arg(Name(window), Text(frame), Text(area));
    return false;
}

// Carries the control's rectangle up through its ancestors and requires each one, the window
// included, to contain it. This also catches a control scrolled out of its viewport. It compares
// rectangles only, so neither a hidden control nor one covered by a sibling is noticed. A widget
// that is itself a window passes at once.
bool ShownWhole(const QWidget &control, QString *why)
{
    QRect rect = control.rect();
    const QWidget *widget = &control;
    while (!widget->isWindow()) {
        // Turns the rectangle from the widget's coordinates into its parent's, so it must come
        // before the step up. An 80 px wide control at x 10 in a panel at x 250 spans 260 to 340
        // in the window, and a 300 px wide window cuts it.
        rect.translate(widget->pos());
        widget = widget->parentWidget();
        if (!widget->rect().contains(rect)) {
            *why = QStringLiteral("%1 (%2) is cut by %3 (%4x%5)")
                       .arg(Name(control), Text(rect), Name(*widget))
                       .arg(widget->width())
                       .arg(widget->height());
            return false;
        }
    }
    return true;
}

bool CaptionsWhole(const QWidget &window, QString *why)
{
    // Always gives false, so that a caller can write the reason and leave in one statement.
    const auto cut = [&](const QWidget &control, const QString &text, int needs, int has) {
        *why = QStringLiteral("%1: «%2» needs %3 px, has %4 (font %5)")
                   .arg(Name(control), text)
                   .arg(needs)
                   .arg(has)
                   .arg(control.font().toString());
        return false;
    };
    for (const QWidget *control : window.findChildren<QWidget *>()) {
        // Asks whether the control would show if the window did, so controls hidden on purpose are
        // skipped even when the window is not on the screen.
        if (!control->isVisibleTo(&window))
            continue;
        const QFontMetrics metrics = control->fontMetrics();
        if (const auto *button = qobject_cast<const QToolButton *>(control)) {
            if (button->toolButtonStyle() == Qt::ToolButtonIconOnly || button->text().isEmpty())
                continue;
            // Drawn as a button of the same kind wide enough for any text
            // draws it: an elided text differs from the whole one.
            const QImage drawn = const_cast<QToolButton *>(button)->grab().toImage();
            // A copy of what affects the drawing, at the same height but 400 px wider. The images
            // can match only if the caption is laid out from the left, where the extra width does
            // not move it.
            QToolButton wide;
            wide.setFont(button->font());
            wide.setIcon(button->icon());
            wide.setIconSize(button->iconSize());
            wide.setText(button->text());
            wide.setToolButtonStyle(button->toolButtonStyle());
            wide.setAutoRaise(button->autoRaise());
            wide.resize(button->width() + 400, button->height());
            const QImage whole = wide.grab().toImage();
            // Left of the button's right edge, where its frame may be drawn.
            const int edge = int(std::ceil(4 * drawn.devicePixelRatio()));
            // Equal heights also keep the rows read below inside both images. A different scale or
            // height skips the comparison and counts as a difference.
            bool same = whole.devicePixelRatio() == drawn.devicePixelRatio()
                && whole.height() == drawn.height();
            for (int y = 0; same && y < drawn.height(); ++y) {
                for (int x = 0; same && x < drawn.width() - edge; ++x)
                    same = drawn.pixel(x, y) == whole.pixel(x, y);
            }
            if (!same) {
                *why = QStringLiteral("%1: «%2» is not drawn whole %3 px wide (font %4)")
                           .arg(Name(*button), button->text())
                           .arg(button->width())
                           .arg(button->font().toString());
                return false;
            }
        } else if (const auto *box = qobject_cast<const QCheckBox *>(control)) {
            // The style decides how much the indicator and its gap take: with 16 and 6 px, a 90 px
            // text needs 112 px.
            QStyleOptionButton option;
            option.initFrom(box);
            const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, box)
                + box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, box);
            const int needs = indicator + metrics.horizontalAdvance(box->text());
            if (needs > box->width())
                return cut(*box, box->text(), needs, box->width());
        } else if (const auto *push = qobject_cast<const QPushButton *>(control)) {
            QString text = push->text();
            // The ampersand marks the shortcut letter and is not drawn, so measuring it would ask
            // for too much width.
            text.remove(QLatin1Char('&'));
            const int needs = metrics.horizontalAdvance(text);
            if (needs > push->contentsRect().width())
                return cut(*push, text, needs, push->contentsRect().width());
        } else if (const auto *label = qobject_cast<const QLabel *>(control)) {
            QString text = label->text();
            // One line's advance says nothing about the width that wrapped, rich or multi-line
            // text needs.
            if (label->wordWrap() || text.isEmpty() || Qt::mightBeRichText(text)
                || text.contains(QLatin1Char('\n')))
                continue;
            // QLabel takes an ampersand as a shortcut mark only when it has a buddy; otherwise it
            // is drawn and must be measured.
            if (label->buddy())
                text.remove(QLatin1Char('&'));
            // The margin is taken off on both sides: 100 px with a margin of 2 leaves 96.
            const int has = label->contentsRect().width() - 2 * label->margin();
            const int needs = metrics.horizontalAdvance(text);
            if (needs > has)
                return cut(*label, text, needs, has);
        }
    }
    return true;
}

// Walks the form by Tab, then gives each control the focus from code, and expects the focused
// control to be whole in view each time; last it compares the scroll range with the page. The
// window must be active, or there is no focus widget to follow. It leaves the focus and the scroll
// position changed.
bool EveryControlComesIntoView(QWidget &window, QString *why)
{
    auto *scroll = window.findChild<QScrollArea *>(QStringLiteral("FormScroll"));
    QWidget *page = scroll ? scroll->widget() : nullptr;
    if (!page) {
        *why = QStringLiteral("%1 has no form page").arg(Name(window));
        return false;
    }
    QList<QWidget *> stops;
    for (QWidget *control : page->findChildren<QWidget *>()) {
        // A control scrolled out of view still counts as visible here, so it is among those that
        // must be reached.
        if ((control->focusPolicy() & Qt::TabFocus) && control->isVisible() && control->isEnabled())
            stops << control;
    }
    if (stops.isEmpty()) {
        *why = QStringLiteral("the form has no control to reach");
        return false;
    }

    QList<QWidget *> reached;
    stops.front()->setFocus(Qt::TabFocusReason);
    // Twice as many steps as stops, 10 for 5, so that the way from the last control back to the
    // first is walked too.
    for (qsizetype step = 0; step < 2 * stops.size(); ++step) {
        QWidget *focused = QApplication::focusWidget();
        // The page itself is not its own ancestor, so focus on it fails here as well.
        if (!focused || !page->isAncestorOf(focused)) {
            *why = QStringLiteral("Tab left the form for %1")
                       .arg(focused ? Name(*focused) : QStringLiteral("nothing"));
            return false;
        }
        if (!ShownWhole(*focused, why))
            return false;
        if (!reached.contains(focused))
            reached << focused;
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    // Only membership counts: stops are in the order of the object tree, which need not be the Tab
    // order.
    for (QWidget *control : stops) {
        if (!reached.contains(control)) {
            *why = QStringLiteral("Tab never reached %1").arg(Name(*control));
            return false;
        }
    }
    // Focus set from code does not pass through the scroll area's Tab handling, so the view has to
    // follow it by other means. Going backwards moves the view the other way.
    for (qsizetype index = stops.size() - 1; index >= 0; --index) {
        stops[index]->setFocus(Qt::OtherFocusReason);
        if (!ShownWhole(*stops[index], why)) {
            *why += QStringLiteral(" once given the focus");
            return false;
        }
    }

    // The farthest right and bottom points of the page that scrolling can show. A 600 px high page
    // in a 400 px viewport needs a maximum of 200; with 180 only 580 px would be seen.
    const QSize seen(scroll->horizontalScrollBar()->maximum() + scroll->viewport()->width(),
                     scroll->verticalScrollBar()->maximum() + scroll->viewport()->height());
    if (seen.width() < page->width() || seen.height() < page->height()) {
        *why = QStringLiteral("scrolling shows %1x%2 of the %3x%4 form")
                   .arg(seen.width())
                   .arg(seen.height())
                   .arg(page->width())
                   .arg(page->height());
        return false;
    }
    return true;
}

// design is the size without the frame, so the window's current frame is added: 800x600 with a
// frame adding 2x31 needs 802x631. The window must be on a screen.
bool WorkAreaHolds(const QWidget &window, QSize design)
{
    const QRect area = window.screen()->availableGeometry();
    const QSize frame = window.frameGeometry().size() - window.size();
    return area.width() >= design.width() + frame.width()
        && area.height() >= design.height() + frame.height();
}

// Where the work area holds the design size, the window must have exactly that size and be fixed;
// where it does not, the window must be smaller in at least one direction and resizable.
bool MainWindowFits(const QWidget &window, QSize design, QString *why)
{
    // Comes first also because it fails a window without a screen, which WorkAreaHolds needs.
    if (!WithinWorkArea(window, why))
        return false;
    const bool fixed = window.minimumSize() == window.maximumSize();
    if (WorkAreaHolds(window, design)) {
        if (window.size() == design && fixed)
            return true;
        *why = QStringLiteral("%1x%2%3 where the %4x%5 form fits")
                   .arg(window.width())
                   .arg(window.height())
                   .arg(fixed ? QString() : QStringLiteral(", resizable"))
                   .arg(design.width())
                   .arg(design.height());
        return false;
    }
    if ((window.width() < design.width() || window.height() < design.height()) && !fixed)
        return true;
    *why = QStringLiteral("%1x%2%3 where the %4x%5 form does not fit")
               .arg(window.width())
               .arg(window.height())
               .arg(fixed ? QStringLiteral(", of fixed size") : QString())
               .arg(design.width())
               .arg(design.height());
    return false;
}

// An empty list passes; otherwise why tells of the first control that is cut.
bool AllShownWhole(const QList<const QWidget *> &controls, QString *why)
{
    for (const QWidget *control : controls) {
        if (!ShownWhole(*control, why))
            return false;
    }
    return true;
}

bool ViewerFits(WindowTestFixture &fixture, QWidget &form, const char *button,
                const QString &pictureFile, QString *why)
{
    QImage picture(900, 700, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // The format is named, so the file's suffix does not decide it.
    if (!picture.save(pictureFile, "JPEG")) {
        *why = QStringLiteral("the picture %1 could not be saved").arg(pictureFile);
        return false;
    }
    *why = QStringLiteral("the viewer was not shown");
    bool fits = false;
    // Queued before the click, which may not return while the viewer is open. The action refers to
    // locals of this call, so it has to run before the function returns. If it never runs, why
    // keeps the reason set above.
    fixture.Modals().Expect([&](QWidget &modal) {
        const auto *check = modal.findChild<QCheckBox *>(QStringLiteral("CheckBox1"));
        if (modal.objectName() != QLatin1String("Form2"))
            *why = QStringLiteral("%1 was shown, not the viewer").arg(Name(modal));
        else if (!check)
            *why = QStringLiteral("the viewer has no CheckBox1");
        else
            fits = WithinWorkArea(modal, why) && ShownWhole(*check, why)
                && CaptionsWhole(modal, why);
        // Closed whatever the checks found, so that a click waiting on the viewer can return.
        modal.close();
    });
    if (!ClickButton(form, button, why))
        return false;
    return fits;
}

} // namespace test_support
