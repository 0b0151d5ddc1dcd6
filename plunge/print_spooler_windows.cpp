// The print spooler on Windows: the print spooler service, through
// winspool's calls, and what Qt's Windows print engine reports of a job.
#include "plunge/print_spooler.h"

#include "calc/system_reason.h"
#include "plunge/spooler_answer.h"

#include <QMessageLogContext>
#include <QtGlobal>
#include <atomic>
#include <string>
#include <vector>
#include <windows.h>
#include <winspool.h>

namespace plunge {

namespace {

// Windows' reasons the user can act on, for the calls that have one.
QString ErrorReason(DWORD code)
{
    switch (code) {
    case ERROR_INVALID_PRINTER_NAME:
    case ERROR_PRINTER_DELETED:
        return QStringLiteral("принтер не найден");
    // The spooler's RPC server is not there, or went away under the call.
    case RPC_S_SERVER_UNAVAILABLE:
    case RPC_S_CALL_FAILED:
    case RPC_S_CALL_FAILED_DNE:
    case ERROR_SERVICE_NOT_ACTIVE:
        return QStringLiteral("служба печати не запущена");
    case RPC_S_SERVER_TOO_BUSY:
        return QStringLiteral("служба печати занята");
    default:
        return QStringLiteral("служба печати отказала (%1)")
            .arg(QString::fromStdString(calc::WindowsErrorReason(code)));
    }
}

// The queue's own state: a queue being deleted takes no job; a paused one
// or one set to work offline would hold it unprinted.
QString StateReason(const PRINTER_INFO_2W &info)
{
    if (info.Status & PRINTER_STATUS_PENDING_DELETION)
        return QStringLiteral("принтер не принимает задания");
    if ((info.Status & PRINTER_STATUS_PAUSED) || (info.Attributes & PRINTER_ATTRIBUTE_WORK_OFFLINE))
        return QStringLiteral("печать на принтере приостановлена");
    return QString();
}

// On its own thread: each call may wait on the spooler's RPC server with no
// limit of its own.
QString AskSpooler(const std::wstring &printer)
{
    HANDLE handle = nullptr;
    PRINTER_DEFAULTSW access {nullptr, nullptr, PRINTER_ACCESS_USE};
    if (!::OpenPrinterW(const_cast<wchar_t *>(printer.c_str()), &handle, &access))
        return ErrorReason(::GetLastError());
    DWORD size = 0;
    std::vector<BYTE> info;
    DWORD error = ERROR_SUCCESS;
    if (!::GetPrinterW(handle, 2, nullptr, 0, &size)) {
        error = ::GetLastError();
        if (error == ERROR_INSUFFICIENT_BUFFER) {
            info.resize(size);
            error = ::GetPrinterW(handle, 2, info.data(), size, &size) ? ERROR_SUCCESS
                                                                       : ::GetLastError();
        }
    }
    ::ClosePrinter(handle);
    if (error != ERROR_SUCCESS)
        return ErrorReason(error);
    if (info.size() < sizeof(PRINTER_INFO_2W))
        return ErrorReason(ERROR_INVALID_DATA);
    return StateReason(*reinterpret_cast<const PRINTER_INFO_2W *>(info.data()));
}

// Qt's Windows print engine says why StartDoc, StartPage, EndPage or EndDoc
// failed only in its log, as "QWin32PrintEngine::end: EndDoc failed
// (Windows' text)": the text comes from GetLastError at the failure, which
// later calls overwrite. The job's watch reads it there.
struct JobWatch
{
    DWORD thread = 0;
    QString refusal;
};
std::atomic<JobWatch *> g_watch {nullptr};
// The handler the watch passes every message on to; kept after the watch
// ends for a message still on its way through.
std::atomic<QtMessageHandler> g_previous {nullptr};

// Windows' text at the end of the engine's message, after its document name
// (in quotes) where it gives one.
QString WindowsText(const QString &message)
{
    const qsizetype quote = message.lastIndexOf(QLatin1Char('"'));
    const qsizetype open = message.indexOf(QLatin1String(" ("), quote < 0 ? 0 : quote);
    if (open < 0 || !message.endsWith(QLatin1Char(')')))
        return QString();
    QString text = message.mid(open + 2, message.size() - open - 3).trimmed();
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

void NoteEngineMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    JobWatch *watch = g_watch.load();
    if (watch != nullptr && type == QtCriticalMsg && ::GetCurrentThreadId() == watch->thread
        && watch->refusal.isEmpty()
        && (message.startsWith(QLatin1String("QWin32PrintEngine::"))
            || message.startsWith(QLatin1String("Win32PrintEngine::")))) {
        const QString text = WindowsText(message);
        watch->refusal = QStringLiteral("служба печати не приняла задание (%1)")
                             .arg(text.isEmpty() ? QStringLiteral("без объяснения") : text);
    }
    if (const QtMessageHandler previous = g_previous.load())
        previous(type, context, message);
}

JobWatch g_job;

} // namespace

QString SpoolerProblem(const QString &printer)
{
    return SpoolerAnswer([name = printer.toStdWString()] { return AskSpooler(name); });
}

// One job at a time, on the thread that prints.
SpoolerJob::SpoolerJob()
{
    g_job.thread = ::GetCurrentThreadId();
    g_job.refusal.clear();
    g_watch.store(&g_job);
    g_previous.store(qInstallMessageHandler(NoteEngineMessage));
}

SpoolerJob::~SpoolerJob()
{
    g_watch.store(nullptr);
    qInstallMessageHandler(g_previous.load());
}

QString SpoolerJob::Refusal() const
{
    return g_job.refusal;
}

} // namespace plunge
