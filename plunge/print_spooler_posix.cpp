// The print spooler on Linux: CUPS, through libcups.
#include "plunge/print_spooler.h"

#include "plunge/spooler_answer.h"

#include <cerrno>
#include <cstring>
#include <cups/cups.h>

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
    case IPP_STATUS_ERROR_REQUEST_VALUE:
        // What a spooler whose disk is full answers to the document (HTTP's
        // "request too large", which libcups files under the second).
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
        // A hung spooler still takes connections: only one that was not
        // reached in time was there at all.
        if (errno == ETIMEDOUT)
            return QStringLiteral("служба печати не отвечает");
        return QStringLiteral("служба печати не запущена");
    }
    bool timedOut = false;
    httpSetTimeout(http, kSpoolerAnswerMs / 1000.0, GiveUp, &timedOut);
    // The printer's state, asked of the queue by name on this connection
    // (the spooler's destination look-ups use a connection of their own).
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", printer.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-state");
    ipp_t *response = cupsDoRequest(http, request, "/");
    const ipp_status_t status = cupsLastError();
    const QString text = QString::fromUtf8(cupsLastErrorString());
    const bool answered = response != nullptr;
    ippDelete(response);
    httpClose(http);
    // No answer at all: silence, or a spooler that went away under the
    // connection.
    if (!answered)
        return timedOut ? QStringLiteral("служба печати не отвечает")
                        : QStringLiteral("служба печати не запущена");
    if (status <= 0x00ff)
        return QString();
    const QString reason = StatusReason(status);
    return reason.isEmpty() ? QStringLiteral("служба печати отказала (%1)").arg(text) : reason;
}

} // namespace

QString SpoolerProblem(const QString &printer)
{
    return SpoolerAnswer([name = printer.toUtf8()] { return AskSpooler(name); });
}

// libcups keeps the answer to this thread's last request itself.
SpoolerJob::SpoolerJob() = default;
SpoolerJob::~SpoolerJob() = default;

QString SpoolerJob::Refusal() const
{
    const ipp_status_t status = cupsLastError();
    // IPP status codes up to 0x00ff are successes.
    if (status <= 0x00ff)
        return QString();
    // These say in full why the job did not go through.
    if (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_NOT_FOUND
        || status == IPP_STATUS_ERROR_REQUEST_ENTITY || status == IPP_STATUS_ERROR_REQUEST_VALUE)
        return StatusReason(status);
    const char *text = cupsLastErrorString();
    // The spooler closed the connection while the document was still being
    // sent, as one does that cannot store it: libcups gives the system's
    // text for the broken pipe.
    if (status == IPP_STATUS_ERROR_INTERNAL && text && std::strcmp(text, std::strerror(EPIPE)) == 0)
        return QStringLiteral("служба печати прервала приём задания");
    QString reason = StatusReason(status);
    if (reason.isEmpty()) {
        reason = QString::fromUtf8(text && *text ? text : "без объяснения");
        if (reason.endsWith(QLatin1Char('.')))
            reason.chop(1);
    }
    return QStringLiteral("служба печати не приняла задание (%1)").arg(reason);
}

} // namespace plunge
