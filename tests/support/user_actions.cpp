/*
 * Acts on widgets through synthetic mouse and key events or a triggered action, after checking
 * that a named control can be used. A function given a why writes it just before returning false
 * and leaves it alone on success. TypeKeys follows the focus, which ActivateWindow can first bring
 * to the window. ReadMessageBox only builds an action, to be queued in a ModalWatchdog and run on
 * the window shown later.
 */
#include "user_actions.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace test_support {

bool ClickButton(QWidget &root, const char *name, QString *why)
{
    auto *button = root.findChild<QAbstractButton *>(QLatin1String(name));
    if (!button) {
        *why = QStringLiteral("no button %1").arg(QLatin1String(name));
        return false;
    }
    if (!button->isVisible() || !button->isEnabled()) {
        *why = QStringLiteral("button %1 is %2")
                   .arg(QLatin1String(name),
                        QLatin1String(button->isVisible() ? "disabled" : "hidden"));
        return false;
    }
    // If the button's handler runs a modal window's own event loop, this returns only once that
    // window is closed, so its answer must be queued beforehand.
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

bool TypeInto(QWidget &root, const char *name, const QString &text, QString *why)
{
    auto *field = root.findChild<QLineEdit *>(QLatin1String(name));
    if (!field || !field->isVisible() || !field->isEnabled()) {
        *why = QStringLiteral("no visible, enabled field %1").arg(QLatin1String(name));
        return false;
    }
    field->selectAll();
    // Empties the field even when text is empty and no key follows.
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
    // The field may drop characters silently: "12345" typed where the limit is 4 leaves "1234".
    if (field->text() != text) {
        *why = QStringLiteral("field %1 holds \"%2\"").arg(QLatin1String(name), field->text());
        return false;
    }
    return true;
}

bool ChooseFormMenuItem(QWidget &window, const char *name, QString *why)
{
    auto *form = window.findChild<QWidget *>(QStringLiteral("FormPage"));
    if (!form || form->contextMenuPolicy() != Qt::ActionsContextMenu) {
        *why = QStringLiteral("the form has no menu");
        return false;
    }
    const QList<QAction *> items = form->actions();
    const auto item = std::find_if(items.begin(), items.end(), [name](const QAction *action) {
        return action->objectName() == QLatin1String(name);
    });
    if (item == items.end() || !(*item)->isVisible() || !(*item)->isEnabled()) {
        *why = QStringLiteral("the form's menu offers no item %1").arg(QLatin1String(name));
        return false;
    }
    (*item)->trigger();
    return true;
}

void TypeKeys(const QString &keys)
{
    for (QChar key : keys) {
        // Looked up anew for each key, since the one before may have moved the focus.
        QWidget *focused = QApplication::focusWidget();
        if (key == u'\t')
            QTest::keyClick(focused, Qt::Key_Tab);
        else if (key == u'\n')
            QTest::keyClick(focused, Qt::Key_Return);
        else if (key == u'↓')
            QTest::keyClick(focused, Qt::Key_Down);
        else
            QTest::keyClicks(focused, QString(key));
    }
}

bool ActivateWindow(QWidget &window)
{
    QWidget &top = *window.window();
    // A window system that keeps a window hidden and shown again as its focus
    // window (the offscreen one does) sees no change when it is activated
    // again, and its widgets stay inactive: another window takes the focus first.
    if (QGuiApplication::focusWindow() && QGuiApplication::focusWindow() == top.windowHandle()
        && !top.isActiveWindow()) {
        // Lives only in this block, so it is gone before top is activated below.
        QWindow other;
        other.setGeometry(0, 0, 8, 8);
        other.show();
        other.requestActivate();
        if (!QTest::qWaitForWindowActive(&other))
            return false;
    }
    top.activateWindow();
    return QTest::qWaitFor([&top] { return top.isActiveWindow(); });
}

// The action keeps the pointer and fills the list when it runs, so the list must outlive it.
ModalWatchdog::Action ReadMessageBox(QStringList *texts)
{
    return [texts](QWidget &modal) {
        auto *box = qobject_cast<QMessageBox *>(&modal);
        if (!box) {
            texts->append(QLatin1String(modal.metaObject()->className()));
            modal.close();
            return;
        }
        texts->append(box->text());
        // With no focused child the key goes to the box itself, where QDialog turns Enter into a
        // click on the default button.
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
    };
}

} // namespace test_support
