#include "plunge/print_spooler.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cups/cups.h>
#include <future>

namespace plunge {

namespace {

// The reasons the user can act on, for the spooler's answers that have one.
QString StatusReason(ipp_status_t status)
{
    switch (status) {
    case IPP_STATUS_ERROR_NOT_FOUND:
        return QStringLiteral("принтер не найден");
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return QStringLiteral("принтер не принимает задания");
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        return QStringLiteral("служба печати не запущена");
    case IPP_STATUS_ERROR_BUSY:
        return QStringLiteral("служба печати занята");
    case IPP_STATUS_ERROR_REQUEST_ENTITY:
    case IPP_STATUS_ERROR_DOCUMENT_ACCESS:
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_ERROR:
        return QStringLiteral("служба печати не смогла сохранить задание");
    default:
        return QString();
    }
}

// Called by libcups when the spooler has said nothing for the time set:
// give up, and note that it was the time.
int GiveUp(http_t *, void *timedOut)
{
    *static_cast<bool *>(timedOut) = true;
    return 0;
}

// On its own thread: libcups keeps its connection and last error per thread.
QString AskSpooler(const QByteArray &printer)
{
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
        kSpoolerAnswerMs, nullptr);
    if (http == nullptr) {
        if (errno == ENOENT || errno == ECONNREFUSED)
            return QStringLiteral("служба печати не запущена");
        return QStringLiteral("служба печати не отвечает");
    }
    bool timedOut = false;
    httpSetTimeout(http, kSpoolerAnswerMs / 1000.0, GiveUp, &timedOut);
    cups_dest_t *dest
        = cupsGetNamedDest(http, printer.isEmpty() ? nullptr : printer.constData(), nullptr);
    const ipp_status_t status = cupsLastError();
    httpClose(http);
    if (dest != nullptr) {
        cupsFreeDests(1, dest);
        return QString();
    }
    if (timedOut)
        return QStringLiteral("служба печати не отвечает");
    const QString reason = StatusReason(status);
    return reason.isEmpty() ? QStringLiteral("принтер не найден") : reason;
}

} // namespace

QString SpoolerProblem(const QString &printer)
{
    std::future<QString> answer = std::async(std::launch::async, AskSpooler, printer.toUtf8());
    while (answer.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return answer.get();
}

QString SpoolerRefusal()
{
    const ipp_status_t status = cupsLastError();
    // IPP status codes up to 0x00ff are successes.
    if (status <= 0x00ff)
        return QString();
    if (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_NOT_FOUND)
        return StatusReason(status);
    QString reason = StatusReason(status);
    if (reason.isEmpty()) {
        const char *text = cupsLastErrorString();
        reason = QString::fromUtf8(text && *text ? text : "без объяснения");
        if (reason.endsWith(QLatin1Char('.')))
            reason.chop(1);
    }
    return QStringLiteral("служба печати не приняла задание (%1)").arg(reason);
}

} // namespace plunge
