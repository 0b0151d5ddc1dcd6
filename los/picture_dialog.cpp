#include "picture_dialog.h"

#include "viewer/picture_loader.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QStyle>
#include <QTreeView>
#include <exception>

namespace los {

namespace {
constexpr int kPreviewSide = 200;
}

PictureDialog::PictureDialog(QWidget *parent)
    : QFileDialog(parent)
{
    setOption(QFileDialog::DontUseNativeDialog);
    // The list then shows only the descriptions, which keep their own
    // semicolon-separated patterns in parentheses.
    setOption(QFileDialog::HideNameFilterDetails);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setNameFilters(PictureNameFilters());
    selectNameFilter(PictureNameFilters().front());

    Preview = new QLabel(this);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->setFixedSize(kPreviewSide, kPreviewSide);
    Preview->setAlignment(Qt::AlignCenter);
    Preview->setFrameShape(QFrame::StyledPanel);
    Preview->setAccessibleName(QStringLiteral("Просмотр рисунка"));
    if (auto *grid = qobject_cast<QGridLayout *>(layout()))
        grid->addWidget(Preview, 1, grid->columnCount(), Qt::AlignTop);
    else
        Preview->hide();

    // Room for the file list's columns beside the preview.
    resize(860, 480);
    FitTextsWhole();
    connect(this, &QFileDialog::currentChanged, this, &PictureDialog::ShowPreview);
    // A name typed (or completed) in the file name field is previewed too;
    // the list's highlight alone does not announce it.
    if (auto *name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
        connect(name, &QLineEdit::textChanged, this, [this](const QString &text) {
            if (!text.isEmpty())
                ShowPreview(directory().absoluteFilePath(text));
        });
    }
}

void PictureDialog::FitTextsWhole()
{
    // Qt lays out the places and the detail list's columns for English texts,
    // which cuts the Russian ones («Комп…», «10,…KiB», «Из…EG»). The places
    // are made no narrower than their names.
    if (auto *places = findChild<QListView *>(QStringLiteral("sidebar"))) {
        const QAbstractItemView &names = *places;
        places->setMinimumWidth(
            names.sizeHintForColumn(0) + 2 * places->frameWidth()
            + places->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, places));
    }
    // The columns after the name as wide as what they show, once a folder is
    // read.
    auto *list = findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *files = findChild<QFileSystemModel *>();
    if (!list || !files)
        return;
    const auto fit = [list] {
        for (int column = 1; column < list->header()->count(); ++column)
            list->resizeColumnToContents(column);
    };
    connect(files, &QFileSystemModel::directoryLoaded, list, fit);
}

QStringList PictureDialog::PictureNameFilters()
{
    // Qt takes the patterns from the last parentheses, separated by blanks.
    return {
        QStringLiteral("All (*.jpg;*.jpeg;*.bmp) (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf)"),
        QStringLiteral("JPEG Image File (*.jpg) (*.jpg)"),
        QStringLiteral("JPEG Image File (*.jpeg) (*.jpeg)"),
        QStringLiteral("Bitmaps (*.bmp) (*.bmp)"),
    };
}

void PictureDialog::ShowPreview(const QString &path)
{
    Preview->clear();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    try {
        // Decoded no larger than it is shown: a large JPEG at a reduced scale.
        const QSize box = Preview->contentsRect().size();
        const QImage picture = viewer::LoadPictureCovering(path, box).image;
        if (picture.isNull())
            return;
        const bool fits = picture.width() <= box.width() && picture.height() <= box.height();
        Preview->setPixmap(QPixmap::fromImage(
            fits ? picture : picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    } catch (const std::exception &) {
        // A file that is no picture simply has no preview.
    }
}

} // namespace los
