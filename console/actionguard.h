#pragma once

#include <functional>

// Runs the host's actions one at a time, each to its end. The lag waits
// inside an action run an event loop, so without this a second press could
// start an action in the middle of the first.
class ActionGuard
{
public:
    // Runs the action unless one is running; true when it ran.
    bool run(const std::function<void()> &action);
    bool isRunning() const { return m_running; }

private:
    bool m_running = false;
};
