/*
 * Gives a night a clock and timers driven by hand, so that tests need no real waiting. nightTime
 * hands out two functions, one reading the clock and one making timers, and advance runs the
 * callbacks directly, with the clock set to each due time. Both functions and the timers refer
 * back to this object, so it must outlive them and stay in place.
 */
#pragma once

#include "gamenight/nighttimer.h"

#include <algorithm>
#include <memory>
#include <vector>

// Time that moves only when the test says so.
class FakeTime
{
public:
    class Timer : public NightTimer
    {
    public:
        explicit Timer(FakeTime &time)
            : m_time(time)
        {}
        void start(qint64 milliseconds, std::function<void()> then) override
        {
            m_due = m_time.m_now + milliseconds;
            m_then = std::move(then);
            m_active = true;
        }
        void stop() override { m_active = false; }
        bool isActive() const override { return m_active; }

        FakeTime &m_time;
        qint64 m_due = 0;
        bool m_active = false;
        std::function<void()> m_then;
    };

    NightTime nightTime()
    {
        return {[this] { return m_now; },
                [this] {
                    auto timer = std::make_unique<Timer>(*this);
                    // The caller owns the timer and this list is never pruned, so advance may run
                    // only while the timers handed out still exist.
                    m_timers.push_back(timer.get());
                    return std::unique_ptr<NightTimer>(std::move(timer));
                }};
    }

    // Moves on by milliseconds, firing each timer that falls due on the way,
    // in the order they fall due.
    void advance(qint64 milliseconds)
    {
        const qint64 until = m_now + milliseconds;
        for (int fired = 0; fired < 1000; ++fired) {
            Timer *next = nullptr;
            for (Timer *t : m_timers) {
                if (t->m_active && t->m_due <= until && (!next || t->m_due < next->m_due))
                    next = t;
            }
            if (!next)
                break;
            m_now = std::max(m_now, next->m_due);
            // Cleared before the callback runs, so that a callback can start the same timer again
            // and leave it active.
            next->m_active = false;
            next->m_then();
        }
        m_now = until;
    }

    qint64 m_now = 1000000;
    std::vector<Timer *> m_timers;
};
