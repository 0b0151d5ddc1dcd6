// The print spooler (CUPS) as the printing module meets it: asked, within a
// few seconds, whether it can take a job for a printer before one is sent,
// and what it answered to the job just sent. Reasons come in Russian, ready
// to end the sentence «Не удалось напечатать протокол на принтере …: ».
#pragma once

#include <QString>

namespace plunge {

// How long the spooler has to answer before it counts as hung.
inline constexpr int kSpoolerAnswerMs = 4000;

// Why the spooler cannot take a job for `printer` now («служба печати не
// отвечает», «служба печати не запущена», «принтер не найден»), or an empty
// text. Asks from another thread, with its own connection and time limits,
// and keeps the windows painted (not taking the user's input) meanwhile.
QString SpoolerProblem(const QString &printer);

// What the spooler answered to the job this thread has just sent, when it
// refused it; empty otherwise.
QString SpoolerRefusal();

} // namespace plunge
