// The printing module on Windows, as Wine runs it: the protocol printed into
// a PDF file through the module's contract and from the protocol window, a
// printer the spooler does not know or that was deleted, a machine with no
// printer at all, a temporary folder on a full disk, and a spooler's queue
// that prints the job or rejects it. Run by printing_windows.sh, which makes
// the Wine prefix's printers (or none) and the full disk.
#include "printed_pdf.h"

#include "calc/cp1251.h"
#include "desktop/dialogs.h"
#include "desktop/module.h"
#include "plunge/print_spooler.h"
#include "plunge/printing_module.h"
#include "plunge/protocol_font.h"
#include "plunge/protokol.h"
#include "support/file_bytes.h"
#include "support/message_log.h"
#include "support/test_main.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>
#include <stdexcept>
#include <windows.h>
#include <winspool.h>

namespace {

const QString kDocument = QStringLiteral("Печать протокола расчета");

// The module's printer, destroyed by the module.
using Printer = std::unique_ptr<plunge::ModulePrinter, void (*)(plunge::ModulePrinter *)>;

const plunge::PrintingModule &Module()
{
    return desktop::Module<plunge::PrintingModule>();
}

Printer MakePrinter()
{
    return Printer(Module().makePrinter(), Module().destroyPrinter);
}

// The printer behind the set-up dialog, as the dialog's answer sets it.
QPrinter &QtPrinter(plunge::ModulePrinter &printer, std::unique_ptr<QDialog> &dialog)
{
    dialog = Module().setUpDialog(printer, nullptr);
    return *qobject_cast<QPrintDialog *>(dialog.get())->printer();
}

// The worked example's protocol as the protocol window shows it.
QString WorkedProtocol()
{
    const QByteArray bytes = test_support::FileBytes(TAVREL_WORKED_PROTOCOL);
    QString text = QString::fromStdString(calc::Cp1251ToUtf8(bytes.toStdString()));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith('\n'))
        text.chop(1);
    return text;
}

// Prints the text as the protocol window does; the module's message when it
// fails.
QString Print(plunge::ModulePrinter &printer, const QString &text, plunge::PrintoutFile *file)
{
    try {
        *file = Module().print(printer, kDocument, text, plunge::ProtocolFont());
    } catch (const std::runtime_error &error) {
        return QString::fromUtf8(error.what());
    }
    return QString();
}

// The printouts the module left in the temporary folder.
QStringList LeftPrintouts()
{
    return QDir(QDir::tempPath()).entryList({QStringLiteral("tavrel-printout-*")}, QDir::Files);
}

} // namespace

class PrintingWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    // The worked example's protocol printed into a PDF in a Cyrillic folder:
    // the same text, legible, the program writing the file; nothing left in
    // the temporary folder, where the printouts an earlier process of the
    // same number left (this is the process's first print) stay untouched.
    void protocolPrintsIntoAPdfFile()
    {
        const QStringList leftovers {
            QStringLiteral("tavrel-printout-%1-1.pdf").arg(QCoreApplication::applicationPid()),
            QStringLiteral("tavrel-printout-%1-2.pdf").arg(QCoreApplication::applicationPid())};
        for (const QString &name : leftovers)
            QVERIFY(test_support::WriteFileBytes(QDir::temp().filePath(name), "earlier"));
        QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/Протоколы-XXXXXX"));
        QVERIFY(folder.isValid());
        const QString pdf = folder.filePath(QStringLiteral("протокол.pdf"));
        const Printer printer = MakePrinter();
        std::unique_ptr<QDialog> dialog;
        QtPrinter(*printer, dialog).setOutputFileName(pdf);
        const QString text = WorkedProtocol();
        QCOMPARE(text.split('\n').size(), 31);

        plunge::PrintoutFile file;
        QCOMPARE(Print(*printer, text, &file), QString());
        QCOMPARE(file.path, pdf);
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(test_support::WriteFileBytes(pdf, file.pdf));
        QString why;
        QVERIFY2(plunge_test::IsLegiblePrintout(pdf, text, &why), qPrintable(why));
        QCOMPARE(plunge_test::PdfPages(pdf), 1);
        QCOMPARE(LeftPrintouts(), leftovers);
        for (const QString &name : leftovers) {
            QCOMPARE(test_support::FileBytes(QDir::temp().filePath(name)), "earlier");
            QVERIFY(QDir::temp().remove(name));
        }
    }

    // A printer the spooler does not know (one deleted since it was chosen)
    // is named as such, within the limit, the windows painted meanwhile.
    void unknownPrinterIsNotFound()
    {
        QElapsedTimer pulse;
        qint64 longestGap = 0;
        QTimer ticker;
        ticker.setInterval(50);
        connect(&ticker, &QTimer::timeout,
                [&] { longestGap = std::max(longestGap, pulse.restart()); });
        pulse.start();
        ticker.start();
        QElapsedTimer took;
        took.start();
        QCOMPARE(plunge::SpoolerProblem(QStringLiteral("Нет такого принтера")),
                 QStringLiteral("принтер не найден"));
        QVERIFY(took.elapsed() < plunge::kSpoolerAnswerMs);
        QVERIFY2(longestGap < 1000, qPrintable(QString::number(longestGap)));
    }

    // With no printer in the system (the spooler has none to offer) the
    // first print says so, and a print into a file chosen next works.
    void noPrinterIsReportedAndAFileStillPrints()
    {
        if (!qEnvironmentVariableIsSet("TAVREL_NO_PRINTER"))
            QSKIP("needs the Wine prefix without printers that printing_windows.sh makes");
        QCOMPARE(QPrinterInfo::availablePrinterNames(), QStringList());
        const Printer printer = MakePrinter();
        plunge::PrintoutFile file;
        QCOMPARE(Print(*printer, QStringLiteral("строка 1\nстрока 2"), &file),
                 QStringLiteral("Не удалось напечатать протокол: в системе нет ни одного "
                                "принтера, а печать в файл не выбрана."));
        QTemporaryDir folder;
        const QString pdf = folder.filePath(QStringLiteral("protocol.pdf"));
        std::unique_ptr<QDialog> dialog;
        QtPrinter(*printer, dialog).setOutputFileName(pdf);
        QCOMPARE(Print(*printer, QStringLiteral("строка 1\nстрока 2"), &file), QString());
        QVERIFY(test_support::WriteFileBytes(pdf, file.pdf));
        QString why;
        QVERIFY2(plunge_test::IsLegiblePrintout(pdf, "строка 1\nстрока 2", &why), qPrintable(why));
    }

    // A printer of the spooler's (a CUPS queue, which Wine offers as a
    // Windows printer): the job goes through Windows' print engine and the
    // spooler without a word.
    void printsThroughTheSpooler()
    {
        const QString queue = qEnvironmentVariable("TAVREL_CUPS_QUEUE");
        if (queue.isEmpty() || qEnvironmentVariableIsSet("TAVREL_CUPS_REJECTS"))
            QSKIP("needs the spooler that printing_windows.sh starts");
        const Printer printer = MakePrinter();
        std::unique_ptr<QDialog> dialog;
        QPrinter &qtPrinter = QtPrinter(*printer, dialog);
        QCOMPARE(qtPrinter.outputFormat(), QPrinter::NativeFormat);
        qtPrinter.setPrinterName(queue);
        QCOMPARE(qtPrinter.printerName(), queue);
        plunge::PrintoutFile file;
        QCOMPARE(Print(*printer, WorkedProtocol(), &file), QString());
        QCOMPARE(file.path, QString());
    }

    // A queue that does not accept jobs (the script has it reject them):
    // Windows' refusal of the job is reported in its own words.
    void refusedJobIsReported()
    {
        const QString queue = qEnvironmentVariable("TAVREL_CUPS_QUEUE");
        if (queue.isEmpty() || !qEnvironmentVariableIsSet("TAVREL_CUPS_REJECTS"))
            QSKIP("needs the rejecting queue that printing_windows.sh makes");
        const Printer printer = MakePrinter();
        std::unique_ptr<QDialog> dialog;
        QtPrinter(*printer, dialog).setPrinterName(queue);
        plunge::PrintoutFile file;
        const QString message = Print(*printer, WorkedProtocol(), &file);
        const QString start
            = QStringLiteral("Не удалось напечатать протокол на принтере «%1»: служба печати не "
                             "приняла задание (")
                  .arg(queue);
        QVERIFY2(message.startsWith(start) && message.endsWith(").")
                     && message.size() > start.size() + 2,
                 qPrintable(message));
    }

    // A printer deleted after it was chosen, the Windows way: named as gone.
    void deletedPrinterIsNotFound()
    {
        const QString gone = qEnvironmentVariable("TAVREL_GONE_QUEUE");
        if (gone.isEmpty())
            QSKIP("needs the spooler that printing_windows.sh starts");
        const Printer printer = MakePrinter();
        std::unique_ptr<QDialog> dialog;
        QPrinter &qtPrinter = QtPrinter(*printer, dialog);
        qtPrinter.setPrinterName(gone);
        QCOMPARE(qtPrinter.printerName(), gone);
        HANDLE handle = nullptr;
        PRINTER_DEFAULTSW all {nullptr, nullptr, PRINTER_ALL_ACCESS};
        QVERIFY(::OpenPrinterW(
            const_cast<wchar_t *>(reinterpret_cast<const wchar_t *>(gone.utf16())), &handle, &all));
        const bool deleted = ::DeletePrinter(handle);
        ::ClosePrinter(handle);
        QVERIFY(deleted);
        plunge::PrintoutFile file;
        QCOMPARE(
            Print(*printer, WorkedProtocol(), &file),
            QStringLiteral("Не удалось напечатать протокол на принтере «%1»: принтер не найден.")
                .arg(gone));
    }

    // The same in the protocol window, as the user meets it: «Печать» says
    // there is no printer and the window goes on; a file chosen next is
    // printed, and written as the user's files are.
    void protocolWindowWithoutPrinterGoesOn()
    {
        if (!qEnvironmentVariableIsSet("TAVREL_NO_PRINTER"))
            QSKIP("needs the Wine prefix without printers that printing_windows.sh makes");
        test_support::MessageLog messages;
        plunge::TForm3 window;
        const QString text = WorkedProtocol();
        window.LoadText(text);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        desktop::QueueDialogAnswer(desktop::Cancel());
        window.ToolButton2->click();
        QCOMPARE(messages.Texts(),
                 QStringList {"Не удалось напечатать протокол: в системе нет ни одного принтера, а "
                              "печать в файл не выбрана."});
        QVERIFY(window.isVisible());

        QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/Протоколы-XXXXXX"));
        const QString pdf = folder.filePath(QStringLiteral("протокол.pdf"));
        desktop::QueueDialogAnswer([&](QDialog &dialog) {
            qobject_cast<QPrintDialog *>(&dialog)->printer()->setOutputFileName(pdf);
            return int(QDialog::Accepted);
        });
        window.ToolButton2->click();
        QCOMPARE(messages.Texts().size(), 1);
        QCOMPARE(window.Memo1->toPlainText(), text);
        QString why;
        QVERIFY2(plunge_test::IsLegiblePrintout(pdf, text, &why), qPrintable(why));
    }

    // The temporary folder on a full disk: the printout the disk could not
    // hold is reported with the disk's reason, not handed on as a whole one,
    // and nothing is left there; with room again the next print works.
    void fullTemporaryDiskIsReported()
    {
        const QString full = qEnvironmentVariable("TAVREL_FULL_TEMP");
        if (full.isEmpty())
            QSKIP("needs the full disk that printing_windows.sh mounts");
        const QByteArray temp = qgetenv("TEMP");
        QTemporaryDir folder;
        const QString pdf = folder.filePath(QStringLiteral("protocol.pdf"));
        const Printer printer = MakePrinter();
        std::unique_ptr<QDialog> dialog;
        QtPrinter(*printer, dialog).setOutputFileName(pdf);
        qputenv("TEMP", full.toLocal8Bit());
        qputenv("TMP", full.toLocal8Bit());
        plunge::PrintoutFile file;
        const QString message = Print(*printer, WorkedProtocol(), &file);
        const QString start
            = QStringLiteral("Не удалось напечатать протокол в файл «%1»: ").arg(pdf);
        QVERIFY2(message.startsWith(start + "временный файл «")
                     && message.endsWith("» записан не полностью: на диске нет места."),
                 qPrintable(message));
        QCOMPARE(LeftPrintouts(), QStringList());
        qputenv("TEMP", temp);
        qputenv("TMP", temp);
        QCOMPARE(Print(*printer, WorkedProtocol(), &file), QString());
        QVERIFY(test_support::WriteFileBytes(pdf, file.pdf));
        QString why;
        QVERIFY2(plunge_test::IsLegiblePrintout(pdf, WorkedProtocol(), &why), qPrintable(why));
    }
};

TAVREL_TEST_MAIN(PrintingWindowsTest)
#include "printing_windows_test.moc"
