// The file helper under both programs: the same words for the same failure
// whichever way the file is used, bounded reads, and names short enough for a
// message box.
#include "calc/errors.h"
#include "calc/system_reason.h"
#include "desktop/user_file.h"
#include "support/file_bytes.h"
#include "support/test_main.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <functional>

namespace {

// Turns a thrown calc::FileError into its text, so that a wrong message shows up as a text
// comparison. Exceptions of other types pass through and fail the test.
QString FailureText(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const calc::FileError &error) {
        return QString::fromUtf8(error.what());
    }
    // Equal to none of the expected messages, so an operation that wrongly succeeds fails the
    // comparison.
    return QStringLiteral("no FileError");
}

} // namespace

class UserFileTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row, so what one row does to "plain" or "folder" is not
    // seen by the next.
    void init()
    {
        QVERIFY(m_dir.emplace().isValid());
        QVERIFY(test_support::WriteFileBytes(m_dir->filePath("plain"), "keep"));
        QVERIFY(QDir(m_dir->path()).mkdir("folder"));
    }
    void cleanup() { m_dir.reset(); }

    void sameFailureSameWords_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("error");
        QTest::newRow("missing folder") << "none/file.txt" << ENOENT;
#ifdef _WIN32
        // Windows finds no such path.
        QTest::newRow("part of the path is a file") << "plain/file.txt" << ENOENT;
#else
        QTest::newRow("part of the path is a file") << "plain/file.txt" << ENOTDIR;
#endif
        // "folder" exists, so both the read and the write fail on what it is, not on its path.
        QTest::newRow("a folder") << "folder" << EISDIR;
    }

    // Reading, writing and the calculations' protocol say one failure alike.
    void sameFailureSameWords()
    {
        QFETCH(QString, name);
        QFETCH(int, error);
        const QString path = m_dir->filePath(name);
        const QString shown = QDir::toNativeSeparators(path);
        const QString reason = QString::fromStdString(calc::SystemReason(error));
        // Checked first: once both functions give the same words for the code, the one reason can
        // stand in the read message and the write message below.
        QCOMPARE(desktop::SystemReason(error), reason);
        QCOMPARE(FailureText([&] { desktop::ReadWholeFile(path, 100); }),
                 QStringLiteral("Не удалось прочитать файл «%1»: %2.").arg(shown, reason));
        QCOMPARE(FailureText([&] { desktop::ReplaceFile(path, "new"); }),
                 QStringLiteral("Не удалось записать файл «%1»: %2.").arg(shown, reason));
        // The failed operations must leave the neighbouring file alone, above all in the row where
        // "plain" is used as if it were a folder.
        QCOMPARE(desktop::ReadWholeFile(m_dir->filePath("plain"), 100), QByteArray("keep"));
    }

    void readsStopAtTheBound()
    {
        const QString path = m_dir->filePath("ten");
        QVERIFY(test_support::WriteFileBytes(path, "0123456789"));
        // The bound is inclusive: ten bytes under a bound of 10 are the complete file, while a
        // bound of 9 gives the first nine and says that they are not all.
        const desktop::FileHead exact = desktop::ReadFileHead(path, 10);
        QCOMPARE(exact.bytes, QByteArray("0123456789"));
        QVERIFY(exact.complete);
        const desktop::FileHead cut = desktop::ReadFileHead(path, 9);
        QCOMPARE(cut.bytes, QByteArray("012345678"));
        QVERIFY(!cut.complete);
        // Unlike ReadFileHead, ReadWholeFile does not hand back a cut file: over the bound it
        // throws, and the message states the bound it was given.
        QCOMPARE(
            FailureText([&] { desktop::ReadWholeFile(path, 9); }),
            QStringLiteral("Не удалось прочитать файл «%1»: файл слишком велик, допускается не "
                           "более 9 байт.")
                .arg(QDir::toNativeSeparators(path)));
    }

    void longNamesAreShortenedInTheMiddle_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");
        // One over the limit: 80 + 1 + 80 = 161 characters become the first 60, an ellipsis and
        // the last 60, 121 in all.
        QTest::newRow("160 characters stay") << QString(160, u'a') << QString(160, u'a');
        QTest::newRow("161 characters") << QString(80, u'a') + u'b' + QString(80, u'c')
                                        << QString(60, u'a') + u'…' + QString(60, u'c');
        // A character outside the basic plane is two halves; neither is cut.
        const QString emoji = QStringLiteral("😀");
        // The length is 59 + 2 + 100 + 2 + 59 = 222 UTF-16 units. Keeping 60 at either end would
        // split an emoji, so 59 are kept on each side.
        QTest::newRow("no half characters") << QString(59, u'a') + emoji + QString(100, u'b')
                + emoji + QString(59, u'c') << QString(59, u'a') + u'…' + QString(59, u'c');
    }

    void longNamesAreShortenedInTheMiddle()
    {
        QFETCH(QString, path);
        QFETCH(QString, shown);
        // The quotation marks are added around the shortened name and do not count towards its 160
        // characters.
        QCOMPARE(desktop::QuotedPath(path), u'«' + shown + u'»');
    }

    void charactersAreNamed()
    {
        QCOMPARE(desktop::CharacterName(U'∑'), QStringLiteral("«∑» (U+2211)"));
        QCOMPARE(desktop::CharacterName(U'😀'), QStringLiteral("«😀» (U+1F600)"));
        // A control character has no visible shape to quote: CR is given by name, while ESC gets
        // the general words and its code.
        QCOMPARE(desktop::CharacterName(U'\r'), QStringLiteral("возврат каретки CR (U+000D)"));
        QCOMPARE(desktop::CharacterName(U'\x1b'), QStringLiteral("управляющий символ (U+001B)"));
    }

private:
    // Optional, so that init can make the folder and cleanup can remove it while the test object
    // lives on.
    std::optional<QTemporaryDir> m_dir;
};

TAVREL_GUILESS_TEST_MAIN(UserFileTest)
#include "user_file_test.moc"
