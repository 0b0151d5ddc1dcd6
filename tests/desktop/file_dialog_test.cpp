// A file dialog run as the programs run it: a full name pasted into it and
// confirmed at once is chosen, and the completion list the dialog's folder
// listing opens once it arrives, after the dialog has closed, does not stay
// on the screen to take the next click.
#include "desktop/dialogs.h"
#include "support/test_main.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The completion lists of the dialog's fields that are on the screen.
int OpenCompletionLists(const QFileDialog &dialog)
{
    int open = 0;
    for (const QCompleter *completer : dialog.findChildren<QCompleter *>())
        open += completer->popup()->isVisible() ? 1 : 0;
    return open;
}

// Pastes text into the dialog's name field once it shows, then Enter; a
// dialog still open 10 s later is cancelled.
void TypeWhenShown(QFileDialog &dialog, const QString &text)
{
    QTimer::singleShot(0, &dialog, [&dialog, text] {
        if (!dialog.isVisible())
            return TypeWhenShown(dialog, text);
        auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!name)
            return dialog.reject();
        // Pasted whole (typed a letter at a time, the dialog goes into each
        // folder named as its separator is typed, and catches up later).
        name->selectAll();
        name->insert(text);
        QTest::keyClick(name, Qt::Key_Return);
        QTimer::singleShot(10000, &dialog, &QDialog::reject);
    });
}

} // namespace

class FileDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void typedNameLeavesNoCompletionListBehind();
    void fileKindsAreInRussian();
};

void FileDialogTest::typedNameLeavesNoCompletionListBehind()
{
    // Named in Latin letters, which are all Qt Test types (the application's
    // own name, which a temporary folder takes by default, is Russian).
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/file-dialog-XXXXXX"));
    QVERIFY(folder.isValid());
    // In a folder the dialog has not listed: its listing arrives late.
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("schemes")));
    const QString picture = folder.filePath(QStringLiteral("schemes/spur.jpg"));
    QFile file(picture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDirectory(folder.path());
    // Twice, as the Los calculator runs its picture dialog.
    for (int run = 0; run < 2; ++run) {
        TypeWhenShown(dialog, QDir::toNativeSeparators(picture));
        QCOMPARE(desktop::ChosenFile(dialog), std::optional<QString>(picture));
        // Time for the listing to arrive.
        QTest::qWait(1500);
        QCOMPARE(OpenCompletionLists(dialog), 0);
        QVERIFY(!QApplication::activePopupWidget());
    }
}

// The detail list's kind column, as the dialog shows it, names a folder in
// Russian, as its other texts are.
void FileDialogTest::fileKindsAreInRussian()
{
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/file-dialog-XXXXXX"));
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("schemes")));
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    auto *files = dialog.findChild<QFileSystemModel *>();
    QVERIFY(files);
    QSignalSpy loaded(files, &QFileSystemModel::directoryLoaded);
    dialog.setDirectory(folder.path());
    dialog.show();
    QVERIFY(loaded.count() > 0 || loaded.wait(10000));
    const QModelIndex schemes = files->index(folder.filePath(QStringLiteral("schemes")));
    QVERIFY(schemes.isValid());
    QCOMPARE(files->index(schemes.row(), 2, schemes.parent()).data().toString(),
             QStringLiteral("Папка"));
}

TAVREL_TEST_MAIN(FileDialogTest)
#include "file_dialog_test.moc"
