#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

// A one-shot timer, so the game night runs on time that tests set by hand.
class NightTimer
{
public:
    virtual ~NightTimer() = default;
    // Calls then once, milliseconds from now; a start while running starts
    // it over.
    virtual void start(qint64 milliseconds, std::function<void()> then) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

// Where a game night gets its time from: the milliseconds of a steady clock,
// and a timer for each thing it waits for.
struct NightTime
{
    std::function<qint64()> now;
    std::function<std::unique_ptr<NightTimer>()> makeTimer;

    // The event loop's timers and its steady clock.
    static NightTime real();
};
