// The protocol window: its controls, saving a copy (suffix, failures that must
// not destroy a file, text the code page cannot hold) and printing.
#include "plunge_test_support.h"
#include "printed_pdf.h"

#include "desktop/application.h"
#include "desktop/dialogs.h"
#include "plunge/protokol.h"
#include "plunge/startup.h"
#include "support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QToolButton>
#include <memory>

using plunge_test::FileBytes;

namespace {

// "строка 1" / "строка 2" in Windows-1251, written independently of the converter.
const QByteArray kTwoLinesCp1251 = "\xF1\xF2\xF0\xEE\xEA\xE0 1\r\n\xF1\xF2\xF0\xEE\xEA\xE0 2!\r\n";

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class ProtocolWindowTest : public QObject
{
    Q_OBJECT

private:
    plunge::TForm3 &Form() { return *m_windows->protocolWindow; }

    // The user's own edit after loading: "!" at the end of the text.
    void LoadTwoLinesAndEdit()
    {
        Form().LoadText(QStringLiteral("строка 1\nстрока 2"));
        QTest::keyClick(Form().Memo1, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(Form().Memo1, QStringLiteral("!"));
    }

    std::unique_ptr<plunge_test::WorkingDirectory> m_dir;
    std::unique_ptr<plunge_test::MessageLog> m_messages;
    std::unique_ptr<plunge_test::ModalDriver> m_modals;
    std::unique_ptr<plunge::PlungeWindows> m_windows;

private slots:
    void init()
    {
        m_dir = std::make_unique<plunge_test::WorkingDirectory>();
        QVERIFY(m_dir->IsValid());
        m_messages = std::make_unique<plunge_test::MessageLog>();
        m_modals = std::make_unique<plunge_test::ModalDriver>();
        m_windows = plunge::StartUp();
        Form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form()));
    }

    void cleanup()
    {
        const QStringList unexpected = m_modals->Unexpected();
        const int queued = desktop::QueuedDialogAnswers();
        desktop::ClearDialogAnswers();
        m_windows.reset();
        m_modals.reset();
        m_messages.reset();
        m_dir.reset();
        QCOMPARE(unexpected, QStringList());
        QCOMPARE(queued, 0);
    }

    void controlsAsCreated()
    {
        QCOMPARE(Form().windowTitle(), QStringLiteral("Протокол"));
        QCOMPARE(Form().size(), QSize(687, 584));
        QVERIFY(Form().minimumSize() != Form().maximumSize());
        QCOMPARE(Form().Memo1->toPlainText(), QStringLiteral("Memo1"));
        QVERIFY(!Form().Memo1->isReadOnly());
        QCOMPARE(Form().Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(Form().Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(Form().Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(Form().Memo1->font().pixelSize(), 13);
        const QList<QPair<QToolButton *, QString>> buttons = {{Form().ToolButton1, "Сохранить"},
            {Form().ToolButton2, "Печать"}, {Form().ToolButton3, "Закрыть"}};
        for (const auto &[button, text] : buttons) {
            QCOMPARE(button->text(), text);
            QCOMPARE(button->width(), 80);
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
            QVERIFY(!button->icon().isNull());
        }
        QFileDialog &save = *Form().SaveDialog1;
        QCOMPARE(save.acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(save.nameFilters(), QStringList({"Текстовые файлы (*.txt)", "Все (*.*)"}));
        QCOMPARE(save.selectedNameFilter(), QStringLiteral("Текстовые файлы (*.txt)"));
        QCOMPARE(save.defaultSuffix(), QStringLiteral("txt"));
    }

    void saveWritesTheEditedLines_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension gets .txt") << "copy"
                                                << "copy.txt";
        QTest::newRow("with .txt") << "copy.txt"
                                   << "copy.txt";
        QTest::newRow("another extension") << "copy.log"
                                           << "copy.log";
        QTest::newRow("over an existing file") << "old.txt"
                                               << "old.txt";
    }

    void saveWritesTheEditedLines()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QVERIFY(WriteFile("old.txt", QByteArray(5000, 'x')));
        LoadTwoLinesAndEdit();
        desktop::QueueDialogAnswer(desktop::ChooseFile(m_dir->Path(typed)));
        PLUNGE_CLICK(Form(), "ToolButton1");
        QCOMPARE(m_messages->Texts(), QStringList {"Запись произведена."});
        QCOMPARE(FileBytes(written), kTwoLinesCp1251);
        QVERIFY(Form().isVisible());
    }

    void cancelledSaveWritesNothing()
    {
        desktop::QueueDialogAnswer(desktop::Cancel());
        PLUNGE_CLICK(Form(), "ToolButton1");
        QCOMPARE(m_messages->Texts(), QStringList());
        QCOMPARE(QDir().entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
    }

    void saveFailureNamesTheFileAndTheReason_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("parent is a regular file") << "plain/copy.txt";
        QTest::newRow("a directory") << "folder.txt";
    }

    void saveFailureNamesTheFileAndTheReason()
    {
        QFETCH(QString, target);
        QVERIFY(WriteFile("plain", "keep"));
        QVERIFY(QDir().mkdir("folder.txt"));
        const QString path = m_dir->Path(target);
        desktop::QueueDialogAnswer(desktop::ChooseFile(path));
        PLUNGE_CLICK(Form(), "ToolButton1");
        QCOMPARE(m_messages->Texts().size(), 1);
        const QString report = m_messages->Texts().front();
        const QString start = QStringLiteral("Не удалось записать файл «%1»: ").arg(path);
        QVERIFY2(report.startsWith(start) && report.size() > start.size(), qPrintable(report));
        QCOMPARE(FileBytes("plain"), QByteArray("keep"));
        QVERIFY(Form().isVisible());
    }

    // A write that fails half-way must leave the old copy whole.
    void failedWriteKeepsTheExistingFile()
    {
        const QByteArray old = "old copy\r\n";
        QVERIFY(WriteFile("copy.txt", old));
        Form().LoadText(QString(200 * 1024, QLatin1Char('y')));
        desktop::QueueDialogAnswer(desktop::ChooseFile(m_dir->Path("copy.txt")));
        {
            FileSizeLimit limit(64 * 1024);
            PLUNGE_CLICK(Form(), "ToolButton1");
        }
        QCOMPARE(m_messages->Texts().size(), 1);
        QVERIFY2(m_messages->Texts().front().startsWith("Не удалось записать файл"),
            qPrintable(m_messages->Texts().front()));
        QCOMPARE(FileBytes("copy.txt"), old);
        QCOMPARE(QDir().entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList {"copy.txt"});
    }

    void textTheCodePageCannotHoldIsNotWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        QTest::newRow("n-ary sum") << "Сумма ∑ = 5"
                                   << "«∑» (U+2211)";
        QTest::newRow("CJK after euro") << "€ 中"
                                        << "«中» (U+4E2D)";
        QTest::newRow("beyond the BMP") << "a 😀"
                                        << "«😀» (U+1F600)";
    }

    void textTheCodePageCannotHoldIsNotWritten()
    {
        QFETCH(QString, text);
        QFETCH(QString, named);
        const QByteArray old = "old copy\r\n";
        QVERIFY(WriteFile("copy.txt", old));
        Form().LoadText(text);
        for (const QString &target : {QStringLiteral("copy.txt"), QStringLiteral("new.txt")}) {
            desktop::QueueDialogAnswer(desktop::ChooseFile(m_dir->Path(target)));
            PLUNGE_CLICK(Form(), "ToolButton1");
        }
        QCOMPARE(m_messages->Texts().size(), 2);
        for (const QString &report : m_messages->Texts())
            QVERIFY2(report.contains(named) && report.contains("Windows-1251"), qPrintable(report));
        QVERIFY(m_messages->Texts()[0].contains("copy.txt"));
        QVERIFY(m_messages->Texts()[1].contains("new.txt"));
        QCOMPARE(FileBytes("copy.txt"), old);
        QVERIFY(!QFile::exists("new.txt"));
    }

    void printPrintsTheEditedText_data()
    {
        QTest::addColumn<int>("setUpAnswer");
        QTest::newRow("set-up confirmed") << int(QDialog::Accepted);
        QTest::newRow("set-up cancelled") << int(QDialog::Rejected);
    }

    void printPrintsTheEditedText()
    {
        QFETCH(int, setUpAnswer);
        const QString pdf = m_dir->Path("protocol.pdf");
        bool sawPrintDialog = false;
        desktop::QueueDialogAnswer([&](QDialog &dialog) {
            auto *setup = qobject_cast<QPrintDialog *>(&dialog);
            sawPrintDialog = setup != nullptr;
            if (setup)
                setup->printer()->setOutputFileName(pdf);
            return setUpAnswer;
        });
        LoadTwoLinesAndEdit();
        PLUNGE_CLICK(Form(), "ToolButton2");
        QVERIFY(sawPrintDialog);
        QCOMPARE(m_messages->Texts(), QStringList());
        QVERIFY(QFile::exists(pdf));

        QProcess text;
        text.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
        QVERIFY(text.waitForFinished(30000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(
            printed.contains("строка 1") && printed.contains("строка 2!"), qPrintable(printed));

        QProcess info;
        info.start("pdfinfo", {pdf});
        QVERIFY(info.waitForFinished(30000));
        QVERIFY(
            QString::fromUtf8(info.readAllStandardOutput()).contains("Печать протокола расчета"));
    }

    // A failed print names the file and the reason, and the next one works.
    void printerThatCannotPrintIsReported()
    {
        const QString missing = m_dir->Path("missing/protocol.pdf");
        const QString pdf = m_dir->Path("protocol.pdf");
        for (const QString &target : {missing, pdf}) {
            desktop::QueueDialogAnswer([target](QDialog &dialog) {
                qobject_cast<QPrintDialog *>(&dialog)->printer()->setOutputFileName(target);
                return int(QDialog::Accepted);
            });
            PLUNGE_CLICK(Form(), "ToolButton2");
        }
        const QString start
            = QStringLiteral("Не удалось напечатать протокол в файл «%1»: ").arg(missing);
        QCOMPARE(m_messages->Texts().size(), 1);
        const QString report = m_messages->Texts().front();
        QVERIFY2(report.startsWith(start) && report.size() > start.size() + 2, qPrintable(report));
        QVERIFY(Form().isVisible());
        QVERIFY(!FileBytes(pdf).isEmpty());
    }

    // The memo's font at its point size on every page, long lines kept within
    // the page, as many pages as the text needs.
    void printoutIsLegibleOnEveryPage()
    {
        QStringList lines;
        for (int i = 1; i <= 150; ++i)
            lines.append(
                QStringLiteral("Строка %1: величина врезания dvr = %2 мм").arg(i).arg(i * 0.125));
        lines.insert(20,
            QStringLiteral("Длинная строка ") + QString(30, QLatin1Char('x')) + " "
                + QString(200, QLatin1Char('y')));
        const QString text = lines.join('\n');
        Form().LoadText(text);
        const QString pdf = m_dir->Path("protocol.pdf");
        desktop::QueueDialogAnswer([&](QDialog &dialog) {
            qobject_cast<QPrintDialog *>(&dialog)->printer()->setOutputFileName(pdf);
            return int(QDialog::Accepted);
        });
        PLUNGE_CLICK(Form(), "ToolButton2");
        QCOMPARE(m_messages->Texts(), QStringList());

        QString why;
        QVERIFY2(plunge_test::IsLegiblePrintout(pdf, text, &why), qPrintable(why));
        // About 60 lines of 10 pt on an A4 page.
        const int pages = plunge_test::PdfPages(pdf);
        QVERIFY2(pages >= 3 && pages <= 4, qPrintable(QString::number(pages)));
        const QList<plunge_test::PdfWord> words = plunge_test::PdfWords(pdf);
        QCOMPARE(words.back().page, pages);
        for (const plunge_test::PdfWord &word : words) {
            const double mm = word.box.height() * 25.4 / 72;
            QVERIFY2(
                mm > 3 && mm < 5, qPrintable(QStringLiteral("«%1» %2 mm").arg(word.text).arg(mm)));
        }
    }

    void closeEndsTheModalShowing()
    {
        Form().hide();
        m_modals->Expect([](QWidget &modal) {
            QString why;
            if (!plunge_test::ClickButton(modal, "ToolButton3", &why))
                qWarning("%s", qPrintable(why));
        });
        Form().ShowModal();
        QVERIFY(!Form().isVisible());
        QCOMPARE(m_modals->Pending(), 0);
    }
};

PLUNGE_TEST_MAIN(ProtocolWindowTest)
#include "protocol_window_test.moc"
