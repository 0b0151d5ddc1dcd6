// Printing the protocol through a real print spooler, as a user prints: the
// calculation run in the main window, its protocol shown, «Печать» clicked and
// the set-up dialog answered. Run by e2e_print_spooler.sh, which starts the
// spooler (or none) and names it in the environment.
#include "printed_pdf.h"

#include "desktop/decimal_separator.h"
#include "desktop/dialogs.h"
#include "plunge/main.h"
#include "plunge/protokol.h"
#include "plunge/startup.h"
#include "support/file_bytes.h"
#include "support/test_main.h"
#include "support/user_actions.h"
#include "support/window_test.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <csignal>
#include <dlfcn.h>
#include <functional>
#include <memory>

namespace {

const QString kJobTitle = QStringLiteral("Печать протокола расчета");

// A job as the spooler lists it.
struct Job
{
    int id = 0;
    QString state;
    QString name;
};

// Runs one of the spooler's IPP requests on the queue (ipptool with the
// request file the script names); the rows of its table of displayed values.
QList<QStringList> IppRows(const QString &request, const QStringList &variables, QString *why)
{
    const QString socket = qEnvironmentVariable("CUPS_SERVER");
    const QString uri = QStringLiteral("ipp://%1/printers/%2")
                            .arg(QString::fromLatin1(QUrl::toPercentEncoding(socket)),
                                 qEnvironmentVariable("TAVREL_CUPS_QUEUE"));
    QStringList arguments {"-c"};
    for (const QString &variable : variables)
        arguments << "-d" << variable;
    arguments << uri << request;
    QProcess tool;
    tool.start("ipptool", arguments);
    QList<QStringList> rows;
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0) {
        *why = QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError());
        return rows;
    }
    const QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split('\n');
    for (const QString &line : lines.mid(1)) {
        if (line.isEmpty())
            continue;
        QStringList fields = line.split(',');
        for (QString &field : fields) {
            if (field.size() >= 2 && field.startsWith('"') && field.endsWith('"'))
                field = field.mid(1, field.size() - 2);
        }
        rows.append(fields);
    }
    return rows;
}

// The ids of the queue's jobs, finished or not.
QList<int> JobIds(QString *why)
{
    QList<int> ids;
    for (const QStringList &row : IppRows(qEnvironmentVariable("TAVREL_CUPS_JOBS_TEST"), {}, why))
        ids.append(row.front().toInt());
    return ids;
}

// One job's state and name, asked of the job itself: a list of jobs leaves
// out the names of finished jobs the spooler has put aside.
Job JobAttributes(int id, QString *why)
{
    const QList<QStringList> rows = IppRows(qEnvironmentVariable("TAVREL_CUPS_JOB_TEST"),
                                            {QStringLiteral("job_id=%1").arg(id)}, why);
    Job job;
    job.id = id;
    if (!rows.isEmpty() && rows.front().size() >= 2) {
        job.state = rows.front()[0];
        job.name = rows.front().mid(1).join(',');
    }
    return job;
}

// The set-up dialog answered as a person answers it: shown (which fills its
// list of printers), a file typed where one is wanted, then OK or Cancel,
// whose accept() takes the dialog's choices into the printer.
desktop::DialogAnswer SetUpAnswer(bool confirm, bool *seen, const QString &fileName = QString(),
                                  const std::function<void(QPrintDialog &)> &beforeAnswer = {})
{
    return [=](QDialog &dialog) {
        auto *setup = qobject_cast<QPrintDialog *>(&dialog);
        *seen = setup != nullptr;
        if (!setup)
            return int(QDialog::Rejected);
        setup->show();
        if (!confirm) {
            setup->reject();
            return int(QDialog::Rejected);
        }
        if (!fileName.isEmpty()) {
            // "Print to file" is the list's last entry.
            auto *printers = setup->findChild<QComboBox *>("printers");
            auto *field = setup->findChild<QLineEdit *>("filename");
            if (!printers || !field) {
                qWarning("the set-up dialog has no printer list or file field");
                setup->reject();
                return int(QDialog::Rejected);
            }
            printers->setCurrentIndex(printers->count() - 1);
            field->setText(fileName);
        }
        if (beforeAnswer)
            beforeAnswer(*setup);
        setup->accept();
        return int(QDialog::Accepted);
    };
}

} // namespace

class PrintSpoolerTest : public test_support::WindowTest
{
    Q_OBJECT

private:
    plunge::TForm1 &Main() { return *m_windows->mainWindow; }

    void ChooseItem(const char *listName, const QString &item)
    {
        auto *list = Main().findChild<QComboBox *>(QLatin1String(listName));
        QVERIFY(list && list->findText(item) >= 0);
        while (list->currentText() != item)
            QTest::keyClick(
                list, list->findText(item) > list->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
    }

    // The worked example: helical wheel, variant 2; dvr 5,146.
    void RunTheCalculation()
    {
        const QString point = desktop::DecimalSeparator();
        ChooseItem("ComboBox1", "Косозубое колесо");
        ChooseItem("cbKZ", "2");
        const QList<QPair<const char *, QString>> fields = {{"edt2", "40"},
                                                            {"edt3", "20"},
                                                            {"edt4", "4"},
                                                            {"edt6", "2"},
                                                            {"Edit1", "100"},
                                                            {"Edit2", "12"},
                                                            {"Edit3", "10"},
                                                            {"Edit7", "1"},
                                                            {"Edit4", "0" + point + "2"},
                                                            {"Edit5", "1"},
                                                            {"Edit6", "0" + point + "25"}};
        for (const auto &[name, text] : fields)
            TAVREL_TYPE(Main(), name, text);
        TAVREL_CLICK(Main(), "BitBtn2");
        QCOMPARE(Fixture().Messages(), QStringList());
        QCOMPARE(Main().findChild<QLabel *>("Label13")->text(), "5" + point + "146");
    }

    // Shows the protocol from the main window and clicks «Печать» in it with
    // the set-up answer queued; printed gets the text area's text.
    void PrintFromTheProtocolWindow(desktop::DialogAnswer answer, QString *printed = nullptr)
    {
        Fixture().Modals().Expect([=](QWidget &modal) {
            if (printed)
                *printed = modal.findChild<QPlainTextEdit *>("Memo1")->toPlainText();
            desktop::QueueDialogAnswer(answer);
            QString why;
            if (!test_support::ClickButton(modal, "ToolButton2", &why))
                qWarning("%s", qPrintable(why));
            modal.close();
        });
        TAVREL_CLICK(Main(), "BitBtn3");
        QCOMPARE(Fixture().Modals().Pending(), 0);
    }

    // Waits until the one job that is not in before has finished.
    static bool WaitForTheNewJob(const QList<int> &before, Job *job, QString *why)
    {
        const auto finished = [&] {
            QList<int> ids = JobIds(why);
            ids.removeIf([&](int id) { return before.contains(id); });
            if (ids.size() != 1) {
                *why = QStringLiteral("%1 new jobs").arg(ids.size());
                return ids.size() > 1;
            }
            *job = JobAttributes(ids.front(), why);
            *why = QStringLiteral("job %1 is %2").arg(job->id).arg(job->state);
            return job->state != "pending" && job->state != "processing"
                && job->state != "pending-held";
        };
        return QTest::qWaitFor(finished, 20000) && job->id > 0;
    }

    // Runs one of the spooler's commands on the queue.
    static bool QueueCommand(const QString &command)
    {
        QProcess tool;
        tool.start(command, {qEnvironmentVariable("TAVREL_CUPS_QUEUE")});
        return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit
            && tool.exitCode() == 0;
    }

    std::unique_ptr<plunge::ProgramWindows> m_windows;

    void StartWindows() override
    {
        m_windows = plunge::StartUp();
        QVERIFY(QTest::qWaitForWindowExposed(&Main()));
        RunTheCalculation();
    }

    void CloseWindows() override { m_windows.reset(); }

private slots:
    // A machine with no printer: the first print is reported, and a print to
    // a file chosen in the dialog then works.
    void noSystemPrinter()
    {
        // Start-up leaves the printer object, and the printing libraries
        // it loads, for the first print.
        QVERIFY(!::dlopen("libcups.so.2", RTLD_LAZY | RTLD_NOLOAD));
        bool seen = false;
        PrintFromTheProtocolWindow(SetUpAnswer(false, &seen));
        QVERIFY(seen);
        QCOMPARE(Fixture().Messages(),
                 QStringList {"Не удалось напечатать протокол: в системе нет ни одного принтера, а "
                              "печать в файл не выбрана."});

        const QString pdf = Fixture().Path("protocol.pdf");
        QString text;
        PrintFromTheProtocolWindow(SetUpAnswer(true, &seen, pdf), &text);
        QVERIFY2(Fixture().Messages().size() == 1, qPrintable(Fixture().Messages().join('\n')));
        QString why;
        QVERIFY2(plunge_test::IsLegiblePrintout(pdf, text, &why), qPrintable(why));

        // The choice is kept for the next print, cancelled or not.
        QVERIFY(QFile::remove(pdf));
        PrintFromTheProtocolWindow(SetUpAnswer(false, &seen));
        QCOMPARE(Fixture().Messages().size(), 1);
        QVERIFY2(plunge_test::IsLegiblePrintout(pdf, text, &why), qPrintable(why));
    }

    void printsThroughTheSpooler_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("set-up confirmed") << true;
        QTest::newRow("set-up cancelled") << false;
    }

    // Either answer prints one job that the spooler completes; the document
    // it received is the protocol, legible on paper.
    void printsThroughTheSpooler()
    {
        QFETCH(bool, confirm);
        if (qEnvironmentVariableIsEmpty("TAVREL_CUPS_SPOOL"))
            QSKIP("needs the spooler that e2e_print_spooler.sh starts");
        QString why;
        const QList<int> before = JobIds(&why);
        QVERIFY2(why.isEmpty(), qPrintable(why));

        bool seen = false;
        QString text;
        PrintFromTheProtocolWindow(SetUpAnswer(confirm, &seen), &text);
        QVERIFY(seen);
        QCOMPARE(Fixture().Messages(), QStringList());
        QCOMPARE(text.split('\n').size(), 31);

        Job job;
        QVERIFY2(WaitForTheNewJob(before, &job, &why), qPrintable(why));
        QCOMPARE(job.state, QStringLiteral("completed"));
        QCOMPARE(job.name, kJobTitle);

        const QString document = QStringLiteral("%1/d%2-001")
                                     .arg(qEnvironmentVariable("TAVREL_CUPS_SPOOL"))
                                     .arg(job.id, 5, 10, QLatin1Char('0'));
        QVERIFY2(QFile::exists(document), qPrintable(document));
        QVERIFY2(plunge_test::IsLegiblePrintout(document, text, &why), qPrintable(why));
    }

    // A queue that does not accept jobs: the spooler's refusal is reported,
    // and once it accepts them again the next print goes through.
    void refusedJobIsReported()
    {
        if (qEnvironmentVariableIsEmpty("TAVREL_CUPS_SPOOL"))
            QSKIP("needs the spooler that e2e_print_spooler.sh starts");
        QString why;
        const QList<int> before = JobIds(&why);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QVERIFY(QueueCommand("cupsreject"));
        bool seen = false;
        PrintFromTheProtocolWindow(SetUpAnswer(true, &seen));
        const bool accepted = QueueCommand("cupsaccept");
        QVERIFY(accepted);
        QCOMPARE(Fixture().Messages().size(), 1);
        const QString start
            = QStringLiteral("Не удалось напечатать протокол на принтере «%1»: служба печати не "
                             "приняла задание (")
                  .arg(qEnvironmentVariable("TAVREL_CUPS_QUEUE"));
        QVERIFY2(Fixture().Messages().front().startsWith(start),
                 qPrintable(Fixture().Messages().front()));
        QCOMPARE(JobIds(&why), before);

        QString text;
        PrintFromTheProtocolWindow(SetUpAnswer(false, &seen), &text);
        QCOMPARE(Fixture().Messages().size(), 1);
        Job job;
        QVERIFY2(WaitForTheNewJob(before, &job, &why), qPrintable(why));
        QCOMPARE(job.state, QStringLiteral("completed"));
    }

    // A spooler whose disk is full (the script mounts one for this run):
    // the job it cannot store is reported.
    void spoolerThatCannotStoreIsReported()
    {
        if (qEnvironmentVariableIsEmpty("TAVREL_CUPS_SPOOL_FULL"))
            QSKIP("needs the full spool disk that e2e_print_spooler.sh mounts");
        QString why;
        const QList<int> before = JobIds(&why);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        bool seen = false;
        PrintFromTheProtocolWindow(SetUpAnswer(false, &seen));
        QVERIFY(seen);
        // The spooler refuses the document once it has failed to store it, or
        // closes the connection while it is still being sent: which comes
        // first is a matter of timing, and either is said as such.
        const QString start = QStringLiteral("Не удалось напечатать протокол на принтере «%1»: ")
                                  .arg(qEnvironmentVariable("TAVREL_CUPS_QUEUE"));
        const QStringList messages = Fixture().Messages();
        QVERIFY2(messages == QStringList {start + "служба печати не смогла сохранить задание."}
                     || messages == QStringList {start + "служба печати прервала приём задания."},
                 qPrintable(messages.join('\n')));
        // No broken job is left waiting in the queue.
        for (int id : JobIds(&why)) {
            if (before.contains(id))
                continue;
            const Job job = JobAttributes(id, &why);
            QVERIFY2(job.state == "canceled" || job.state == "aborted",
                     qPrintable(QStringLiteral("job %1 is %2").arg(id).arg(job.state)));
        }
    }

    // A printer deleted while the set-up dialog is open is named as such.
    void deletedPrinterIsReported()
    {
        const QString gone = qEnvironmentVariable("TAVREL_CUPS_GONE_QUEUE");
        if (gone.isEmpty())
            QSKIP("needs the spooler that e2e_print_spooler.sh starts");
        bool seen = false;
        bool deleted = false;
        PrintFromTheProtocolWindow(SetUpAnswer(true, &seen, QString(), [&](QPrintDialog &setup) {
            auto *printers = setup.findChild<QComboBox *>("printers");
            if (printers && printers->findText(gone) >= 0)
                printers->setCurrentIndex(printers->findText(gone));
            QProcess tool;
            tool.start("lpadmin", {"-x", gone});
            deleted = tool.waitForFinished(10000) && tool.exitCode() == 0;
        }));
        QVERIFY(seen && deleted);
        QCOMPARE(Fixture().Messages(),
                 QStringList {QStringLiteral("Не удалось напечатать протокол на принтере «%1»: "
                                             "принтер не найден.")
                                  .arg(gone)});
    }

    void spoolerGoneAfterTheDialogOpened_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("reason");
        QTest::newRow("spooler stopped") << int(SIGSTOP) << "служба печати не отвечает";
        QTest::newRow("spooler killed") << int(SIGKILL) << "служба печати не запущена";
    }

    // The spooler stopped (hung) or killed while the set-up dialog is open:
    // printing gives up within seconds with the reason, the window goes on
    // painting meanwhile, and a resumed spooler prints the next job.
    void spoolerGoneAfterTheDialogOpened()
    {
        QFETCH(int, signal);
        QFETCH(QString, reason);
        const pid_t spooler = qEnvironmentVariableIntValue("TAVREL_CUPSD_PID");
        if (spooler <= 0)
            QSKIP("needs the spooler that e2e_print_spooler.sh starts");
        // The event loop's pulse while the job waits: the longest gap.
        QElapsedTimer pulse;
        qint64 longestGap = 0;
        QTimer ticker;
        ticker.setInterval(50);
        connect(&ticker, &QTimer::timeout,
                [&] { longestGap = std::max(longestGap, pulse.restart()); });
        bool seen = false;
        PrintFromTheProtocolWindow(SetUpAnswer(true, &seen, QString(), [&](QPrintDialog &) {
            QVERIFY(::kill(spooler, signal) == 0);
            pulse.start();
            ticker.start();
        }));
        ticker.stop();
        if (signal == SIGSTOP)
            ::kill(spooler, SIGCONT);
        QVERIFY(seen);
        const QString expected
            = QStringLiteral("Не удалось напечатать протокол на принтере «%1»: %2.")
                  .arg(qEnvironmentVariable("TAVREL_CUPS_QUEUE"), reason);
        QVERIFY2(Fixture().Messages() == QStringList {expected},
                 qPrintable(Fixture().Messages().join('\n')));
        QVERIFY2(longestGap < 1000, qPrintable(QString::number(longestGap)));
        if (signal == SIGKILL)
            return;
        QString why;
        const QList<int> before = JobIds(&why);
        PrintFromTheProtocolWindow(SetUpAnswer(false, &seen));
        QCOMPARE(Fixture().Messages().size(), 1);
        Job job;
        QVERIFY2(WaitForTheNewJob(before, &job, &why), qPrintable(why));
        QCOMPARE(job.state, QStringLiteral("completed"));
    }
};

TAVREL_TEST_MAIN(PrintSpoolerTest)
#include "print_spooler_test.moc"
