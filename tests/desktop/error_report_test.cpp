// The general error report: the text a user reads for each kind of error that
// ends a click, and a click that throws ending in exactly one message.
#include "calc/errors.h"
#include "calc/los_formulas.h"
#include "calc/plunge.h"
#include "calc/protocol_file.h"
#include "desktop/error_report.h"
#include "desktop/message_box.h"
#include "support/message_log.h"
#include "support/test_main.h"
#include "support/working_folder.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>

namespace {

// Runs thrower and returns what it threw. The exception_ptr keeps the exception alive after the
// catch block ends, so one error can go to both ErrorReportText and ReportError. The catch-all
// also takes values that are no std::exception, such as the int 42 of the last row; null means
// nothing was thrown.
std::exception_ptr Thrown(const std::function<void()> &thrower)
{
    try {
        thrower();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

} // namespace

class ErrorReportTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_messages.emplace(); }
    void cleanup() { m_messages.reset(); }

    void eachKindOfErrorIsReportedInItsOwnWords();
    void aThrowingHandlerEndsInOneMessage();
    void aHandlerThatSucceedsReportsNothing();

private:
    // Qt Test runs all the test functions on one object, so the log is optional: init() makes a
    // new one before each function and cleanup() destroys it afterwards, even when a check has
    // ended the function early.
    std::optional<test_support::MessageLog> m_messages;
};

void ErrorReportTest::eachKindOfErrorIsReportedInItsOwnWords()
{
    // Must come before the link and the folder, which are made under relative names, and outlive
    // the loop, where the rows open those names.
    test_support::WorkingFolder folder;
    QVERIFY(folder.IsValid());
#ifdef _WIN32
    // A protocol name that is no ASCII reaches Windows mangled through
    // std::filesystem::path's narrow constructor (the system's code page, not
    // UTF-8); the programs' protocol is "protokol.txt". No device is ever full.
#define TAVREL_PROTOCOL_FOLDER "folder"
#else
// A macro and not a constant, since the expected text below joins it to the neighbouring literals
// at compile time.
#define TAVREL_PROTOCOL_FOLDER "папка"
    // /dev/full can be opened, but writes to it fail for lack of space, so the row meets its error
    // in writing and not in opening.
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), QStringLiteral("полный.txt")));
#endif
    QVERIFY(QDir().mkdir(QStringLiteral(TAVREL_PROTOCOL_FOLDER)));

    struct Row
    {
        const char *name;
        // Only stored here; the loop below runs it, once the folder and the link exist.
        std::function<void()> thrower; // the error made as a click meets it
        QString text;
    };
    const Row rows[] = {
        {"protocol is a folder",
         [] {
             calc::ProtocolFile protocol;
             protocol.OpenProtocol(TAVREL_PROTOCOL_FOLDER);
         },
         QStringLiteral("Не удалось создать файл протокола «" TAVREL_PROTOCOL_FOLDER
                        "»: это папка.")},
#ifndef _WIN32
        {"disk full",
         [] {
             calc::ProtocolFile protocol;
             protocol.OpenProtocol("полный.txt");
             protocol.WriteProtocolHeader();
             // Buffered text may reach the device only at the flush, so the row needs this call to
             // be sure of meeting the error.
             protocol.FlushProtocol();
         },
         QStringLiteral("Не удалось записать файл протокола «полный.txt»: на диске нет места.")},
#endif
        {"text outside the code page",
         [] {
             calc::ProtocolFile protocol;
             protocol.OpenProtocol("protokol.txt");
             protocol.WriteProtocolHeader();
             // Windows-1251 has no 歯車; the message quotes the whole line, label included.
             protocol.WriteLosEcho("歯車", "2", 40, 0.3, 4, 2);
             protocol.FlushProtocol();
         },
         QStringLiteral("Строку протокола нельзя записать в кодировке Windows-1251: "
                        "«Вид обрабатываемого колеса: 歯車»")},
        {"integer overflow",
         [] {
             calc::HobInput hob;
             // 65536 · 32768 = 2147483648, one more than the largest 32-bit int, 2147483647.
             hob.m = 65536;
             hob.i = 32768;
             calc::PlungeResult result;
             calc::ComputeLeadAndPlunge(hob, result);
         },
         QStringLiteral("Переполнение целого числа при вычислении m · i: модуль m = 65536, "
                        "число заходов i = 32768.")},
        {"division by zero",
         [] {
             calc::LosInput input;
             input.kind = calc::WheelKind::Spur;
             input.variant = 11;
             input.m = 4;
             calc::EvaluateLos(calc::LosFormulaSetA(), input);
         },
         QStringLiteral("Ошибка вычислений с плавающей точкой при расчёте Los: деление на ноль.")},
        {"a window missing", [] { throw std::logic_error("Окно протокола не создано."); },
         QStringLiteral("Окно протокола не создано.")},
        {"no memory", [] { throw std::bad_alloc(); },
         QStringLiteral("Недостаточно памяти для выполнения операции.")},
        {"not an exception", [] { throw 42; }, QStringLiteral("Непредвиденная ошибка.")},
    };
    for (const Row &row : rows) {
        const std::exception_ptr error = Thrown(row.thrower);
        QVERIFY2(error != nullptr, row.name);
        QCOMPARE(desktop::ErrorReportText(error), row.text);
        // init() runs once for the whole table, so the previous row's message has to be dropped
        // here.
        m_messages->Clear();
        desktop::ReportError(error);
        // Comparing the whole list fails on a missing or second message as well as on a wrong
        // text.
        QCOMPARE(m_messages->Texts(), QStringList {row.text});
    }
}

void ErrorReportTest::aThrowingHandlerEndsInOneMessage()
{
    bool after = false;
    // The exception has to stop inside Guarded: if it came out, the checks below would never run.
    desktop::Guarded(nullptr, [&] {
        throw calc::FloatingPointError(
            "Ошибка вычислений с плавающей точкой при расчёте Los: деление на ноль.");
        after = true;
    });
    QVERIFY(!after);
    QCOMPARE(m_messages->Texts(),
             QStringList {QStringLiteral(
                 "Ошибка вычислений с плавающей точкой при расчёте Los: деление на ноль.")});
}

void ErrorReportTest::aHandlerThatSucceedsReportsNothing()
{
    // A count and not a flag, so that a handler run twice fails too.
    int runs = 0;
    desktop::Guarded(nullptr, [&] { ++runs; });
    QCOMPARE(runs, 1);
    QVERIFY(m_messages->Texts().isEmpty());
}

TAVREL_TEST_MAIN(ErrorReportTest)
#include "error_report_test.moc"
