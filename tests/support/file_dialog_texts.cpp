/*
 * Measures a shown file dialog by finding Qt's own child views by object name and comparing their
 * widths with their size hints. The detail list is checked before the places, and the first
 * failure ends the check with its reason.
 */
#include "support/file_dialog_texts.h"

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QListView>
#include <QTest>
#include <QTreeView>

namespace test_support {

bool ShowsTextsWhole(QFileDialog &dialog, QString *why)
{
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setDirectory(QDir::current());
    dialog.show();
    auto *tree = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *places = dialog.findChild<QListView *>(QStringLiteral("sidebar"));
    if (!tree || !places) {
        *why = QStringLiteral("the dialog has no file list or no places");
        return false;
    }
    // Through the base class, because QTreeView makes its sizeHintForColumn protected.
    const QAbstractItemView &list = *tree;
    // The model reads the folder in the background, so rows appear only while events run.
    if (!QTest::qWaitFor([&] { return list.model()->rowCount(list.rootIndex()) > 0; })) {
        *why = QStringLiteral("the folder was not read");
        return false;
    }
    // Column 0 holds the file names and is left out.
    for (int column = 1; column < tree->header()->count(); ++column) {
        const auto cut
            = [&] { return tree->header()->sectionSize(column) < list.sizeHintForColumn(column); };
        // Widths may settle late, so a column counts as cut only if it stays so for the whole
        // wait.
        if (cut() && !QTest::qWaitFor([&] { return !cut(); })) {
            *why = QStringLiteral("column %1 is %2 px for texts of %3 px")
                       .arg(column)
                       .arg(tree->header()->sectionSize(column))
                       .arg(list.sizeHintForColumn(column));
            return false;
        }
    }
    const QAbstractItemView &names = *places;
    if (places->viewport()->width() < names.sizeHintForColumn(0)) {
        *why = QStringLiteral("the places are %1 px for names of %2 px")
                   .arg(places->viewport()->width())
                   .arg(names.sizeHintForColumn(0));
        return false;
    }
    return true;
}

} // namespace test_support
