// The print spooler (CUPS on Linux, Windows' print spooler service) as the
// printing module meets it: asked, within a few seconds, whether it can take
// a job for a printer before one is sent, and what it answered to the job
// sent. Reasons come in Russian, ready to end the sentence «Не удалось
// напечатать протокол на принтере …: ».
#pragma once

#include <QString>

namespace plunge {

// How long the spooler has to answer before it counts as hung.
inline constexpr int kSpoolerAnswerMs = 4000;

// Why the spooler cannot take a job for `printer` now («служба печати не
// отвечает», «служба печати не запущена», «принтер не найден», «принтер не
// принимает задания»), or an empty text. Asks from another thread, with its
// own connection, within kSpoolerAnswerMs, and keeps the windows painted
// (not taking the user's input) meanwhile (plunge/spooler_answer.h).
QString SpoolerProblem(const QString &printer);

// The job this thread sends to a printer while one lives.
class SpoolerJob
{
public:
    SpoolerJob();
    ~SpoolerJob();
    SpoolerJob(const SpoolerJob &) = delete;
    SpoolerJob &operator=(const SpoolerJob &) = delete;

    // What the spooler answered to the job when it refused it; empty
    // otherwise, and where the system does not say.
    QString Refusal() const;
};

} // namespace plunge
