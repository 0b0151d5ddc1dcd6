/*
 * Gives combo boxes an accessible interface of their own through a factory registered with Qt. The
 * factory makes a NamedList for a combo box, and Qt then asks that object for names, children and
 * actions. It keeps no copy of the list's state: each answer is read from the widget when asked,
 * so changes of item or name need no update here.
 */
#include "desktop/list_names.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>

namespace desktop {

namespace {

// Qt's own interface of a list, but for its name: the list with its popup
// (and its line edit, when editable) as children, opened by its actions.
class NamedList : public QAccessibleWidget
{
public:
    explicit NamedList(QComboBox *list)
        : QAccessibleWidget(list, QAccessible::ComboBox)
    { }

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name:
            // A list named "Supports" that shows 2 reads "Supports" as its name and "2" as its
            // value; without a name it reads "2" for both.
            if (!List()->accessibleName().isEmpty())
                return List()->accessibleName();
            return Value();
        case QAccessible::Value:
            return Value();
        case QAccessible::Accelerator:
            return QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    // The popup's view is child 0 and the line edit, if any, child 1; child and indexOfChild must
    // keep to the same numbering.
    int childCount() const override { return List()->isEditable() ? 2 : 1; }

    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(List()->view());
        if (index == 1 && List()->isEditable())
            return QAccessible::queryAccessibleInterface(List()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (child == nullptr)
            return -1;
        if (child->object() == List()->view())
            return 0;
        if (List()->isEditable() && child->object() == List()->lineEdit())
            return 1;
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        if (List()->isEditable() && List()->lineEdit()->rect().contains(x, y))
            return child(1);
        return nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        // A list that is not editable holds the focus itself, so it has no child to report.
        return List()->isEditable() ? child(1) : nullptr;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    QString localizedActionDescription(const QString &action) const override
    {
        if (action == showMenuAction() || action == pressAction())
            return QComboBox::tr("Open the combo box selection popup");
        return QString();
    }

    void doAction(const QString &action) override
    {
        if (action != showMenuAction() && action != pressAction())
            return;
        // Both actions do the same and work as a toggle: an open popup is closed, a closed one
        // opened.
        if (List()->view()->isVisible())
            List()->hidePopup();
        else
            List()->showPopup();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // The constructor takes only a QComboBox, which is why the cast is unchecked.
    QComboBox *List() const { return static_cast<QComboBox *>(widget()); }

    QString Value() const
    {
        return List()->isEditable() ? List()->lineEdit()->text() : List()->currentText();
    }
};

QAccessibleInterface *NamedListFactory(const QString &className, QObject *object)
{
    // Qt tries an object's class name first and then those of its bases, so a class derived from
    // QComboBox also arrives here under this name. Null leaves the object to the other factories.
    if (className != QLatin1String("QComboBox"))
        return nullptr;
    auto *list = qobject_cast<QComboBox *>(object);
    return list != nullptr ? new NamedList(list) : nullptr;
}

} // namespace

void ReadListsByTheirNames()
{
    // Asked after Qt's own factories, so it goes first; installed once.
    QAccessible::installFactory(NamedListFactory);
}

} // namespace desktop
