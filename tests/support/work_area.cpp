#include "work_area.h"

#include "support/user_actions.h"
#include "support/window_test_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QList>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

namespace test_support {

namespace {

QString Text(const QRect &rect)
{
    return QStringLiteral("%1x%2 at %3,%4")
        .arg(rect.width())
        .arg(rect.height())
        .arg(rect.x())
        .arg(rect.y());
}

QString Name(const QWidget &widget)
{
    return widget.objectName().isEmpty() ? QLatin1String(widget.metaObject()->className())
                                         : widget.objectName();
}

} // namespace

bool WithinWorkArea(const QWidget &window, QString *why)
{
    const QScreen *screen = window.screen();
    if (!screen) {
        *why = QStringLiteral("%1 is on no screen").arg(Name(window));
        return false;
    }
    const QRect area = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    if (area.contains(frame))
        return true;
    *why = QStringLiteral("%1: frame %2 is not within the work area %3")
               .arg(Name(window), Text(frame), Text(area));
    return false;
}

bool ShownWhole(const QWidget &control, QString *why)
{
    QRect rect = control.rect();
    const QWidget *widget = &control;
    while (!widget->isWindow()) {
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
        if ((control->focusPolicy() & Qt::TabFocus) && control->isVisible() && control->isEnabled())
            stops << control;
    }
    if (stops.isEmpty()) {
        *why = QStringLiteral("the form has no control to reach");
        return false;
    }

    QList<QWidget *> reached;
    stops.front()->setFocus(Qt::TabFocusReason);
    for (qsizetype step = 0; step < 2 * stops.size(); ++step) {
        QWidget *focused = QApplication::focusWidget();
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
    for (QWidget *control : stops) {
        if (!reached.contains(control)) {
            *why = QStringLiteral("Tab never reached %1").arg(Name(*control));
            return false;
        }
    }
    for (qsizetype index = stops.size() - 1; index >= 0; --index) {
        stops[index]->setFocus(Qt::OtherFocusReason);
        if (!ShownWhole(*stops[index], why)) {
            *why += QStringLiteral(" once given the focus");
            return false;
        }
    }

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

bool WorkAreaHolds(const QWidget &window, QSize design)
{
    const QRect area = window.screen()->availableGeometry();
    const QSize frame = window.frameGeometry().size() - window.size();
    return area.width() >= design.width() + frame.width()
        && area.height() >= design.height() + frame.height();
}

bool MainWindowFits(const QWidget &window, QSize design, QString *why)
{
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
    if (!picture.save(pictureFile, "JPEG")) {
        *why = QStringLiteral("the picture %1 could not be saved").arg(pictureFile);
        return false;
    }
    *why = QStringLiteral("the viewer was not shown");
    bool fits = false;
    fixture.Modals().Expect([&](QWidget &modal) {
        const auto *check = modal.findChild<QCheckBox *>(QStringLiteral("CheckBox1"));
        if (modal.objectName() != QLatin1String("Form2"))
            *why = QStringLiteral("%1 was shown, not the viewer").arg(Name(modal));
        else if (!check)
            *why = QStringLiteral("the viewer has no CheckBox1");
        else
            fits = WithinWorkArea(modal, why) && ShownWhole(*check, why);
        modal.close();
    });
    if (!ClickButton(form, button, why))
        return false;
    return fits;
}

} // namespace test_support
