/*
 * Asks Qt for the accessible interface of a drop-down list and checks what it reports: role, name,
 * value, label, items and the action that opens the popup. The list is left on item 0, and the
 * first mismatch is written to why.
 */
#include "support/list_reading.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <algorithm>

namespace test_support {

namespace {

// Compares by object identity, so another label with the same text does not pass; a relation
// without an interface is skipped.
bool LabelledBy(QAccessibleInterface &reader, const QLabel &label)
{
    const auto relations = reader.relations(QAccessible::Label);
    return std::any_of(relations.begin(), relations.end(), [&](const auto &relation) {
        return relation.first && relation.first->object() == &label;
    });
}

} // namespace

bool ListReadsLabelAndItem(QComboBox &list, const QLabel &label, QString *why)
{
    const QString listName = list.objectName();
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(&list);
    if (!reader || reader->role() != QAccessible::ComboBox) {
        *why = listName + QStringLiteral(" reads as no drop-down list");
        return false;
    }
    // Item 1 goes first so that choosing 0 afterwards is a real change; the list needs at least
    // two items.
    for (int item : {1, 0}) {
        list.setCurrentIndex(item);
        const QString chosen = list.itemText(item);
#ifdef Q_OS_WIN
        const QString name = label.text();
#else
        const QString name = chosen;
#endif
        const QString read
            = QStringLiteral("%1: name «%2», value «%3»")
                  .arg(listName, reader->text(QAccessible::Name), reader->text(QAccessible::Value));
        if (reader->text(QAccessible::Name) != name || reader->text(QAccessible::Value) != chosen) {
            *why = read + QStringLiteral(", not «%1» and «%2»").arg(name, chosen);
            return false;
        }
        if (!LabelledBy(*reader, label)) {
            *why = listName + QStringLiteral(" is not labelled by «%1»").arg(label.text());
            return false;
        }
    }
    // The order matters: child(0) is touched only once a child is known to exist, and actionNames
    // only once there is an action interface. A list of 3 items must show 3 children under that
    // first child.
    if (reader->childCount() < 1 || reader->child(0)->childCount() != list.count()
        || !reader->actionInterface()
        || !reader->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::showMenuAction())) {
        *why = listName + QStringLiteral(" shows no items to choose from");
        return false;
    }
    return true;
}

} // namespace test_support
