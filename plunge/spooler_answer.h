// The wait for the print spooler's answer, the same on every system: the
// question goes to a thread of its own, and the windows go on painting (not
// taking the user's input) until it is answered or the time is up.
#pragma once

#include "plunge/print_spooler.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QString>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <utility>

namespace plunge {

// What ask() answers, or «служба печати не отвечает» when it has not within
// kSpoolerAnswerMs. A question that outlasts the limit is left to end on its
// own thread, which owns everything it uses: a spooler call may have no time
// limit of its own.
template<class Ask> QString SpoolerAnswer(Ask ask)
{
    auto answer = std::make_shared<std::promise<QString>>();
    std::future<QString> answered = answer->get_future();
    std::thread([answer, ask = std::move(ask)]() mutable { answer->set_value(ask()); }).detach();
    const QDeadlineTimer deadline(kSpoolerAnswerMs);
    while (answered.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        if (deadline.hasExpired())
            return QStringLiteral("служба печати не отвечает");
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return answered.get();
}

} // namespace plunge
