/*
 * Widens the sidebar at once, but fits the detail columns after each folder load, when there are
 * texts to measure.
 */
#include "file_dialog_texts.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QStyle>
#include <QTreeView>

namespace desktop {

void ShowFileDialogTextsWhole(QFileDialog &dialog)
{
    if (auto *places = dialog.findChild<QListView *>(QStringLiteral("sidebar"))) {
        const QAbstractItemView &names = *places;
        // Room for the scroll bar is added so that it covers no name.
        places->setMinimumWidth(
            names.sizeHintForColumn(0) + 2 * places->frameWidth()
            + places->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, places));
    }
    auto *list = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *files = dialog.findChild<QFileSystemModel *>();
    if (!list || !files)
        return;
    const auto fit = [list] {
        // Starts at 1: column 0, the name, keeps its width.
        for (int column = 1; column < list->header()->count(); ++column)
            list->resizeColumnToContents(column);
    };
    // With list as the context, the connection ends before fit could use a destroyed list.
    QObject::connect(files, &QFileSystemModel::directoryLoaded, list, fit);
}

} // namespace desktop
