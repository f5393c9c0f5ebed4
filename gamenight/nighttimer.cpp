/*
 * Runs a game night on Qt's event loop: real() pairs a steady clock with a maker of one-shot
 * timers, each holding the call it makes when its time is up.
 */
#include "nighttimer.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

class LoopTimer : public NightTimer
{
public:
    LoopTimer()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The call may start the timer again.
            const std::function<void()> then = m_then;
            // Running the copy keeps the call alive while start() replaces m_then.
            then();
        });
    }
    void start(qint64 milliseconds, std::function<void()> then) override
    {
        m_then = std::move(then);
        m_timer.start(std::chrono::milliseconds(std::max<qint64>(0, milliseconds)));
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_then;
};

} // namespace

NightTime NightTime::real()
{
    // Shared, so that copies of the NightTime keep one zero point.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    return {[clock] { return clock->elapsed(); }, [] { return std::make_unique<LoopTimer>(); }};
}
