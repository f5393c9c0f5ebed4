#include "actionguard.h"

#include "inputblocker.h"

#include <QCoreApplication>

bool ActionGuard::run(const std::function<void()> &action)
{
    if (m_running)
        return false;
    m_running = true;
    struct Done
    {
        bool &running;
        ~Done() { running = false; }
    } done{m_running};

    // Blocked for the whole action, not only its waits: a backend may spin
    // an event loop of its own inside a call.
    InputBlocker blocker;
    action();
    // Input that came in while the action ran was meant for a busy window;
    // drop it now rather than let it act once the block lifts.
    QCoreApplication::processEvents();
    return true;
}
