#pragma once

#include "chatlink/chatlink.h"

#include <QList>

#include <functional>
#include <utility>

// Steps the chat link asked to run later, run when the test lets a lag
// delay pass: time that moves only when the test says so.
struct LaterLagDelay
{
    QList<std::function<void()>> due;
    QList<int> delays;
    ChatLink::Scheduler scheduler()
    {
        return [this](int ms, std::function<void()> step) {
            delays.append(ms);
            due.append(std::move(step));
        };
    }
    // A lag delay passes: what was due runs; what that asks for waits for
    // the next.
    void pass()
    {
        const QList<std::function<void()>> now = std::exchange(due, {});
        for (const std::function<void()> &step : now)
            step();
    }
};
