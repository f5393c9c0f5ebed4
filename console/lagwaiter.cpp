/*
 * Holds the caller in a nested event loop until a timer quits it, while an InputBlocker on the
 * stack drops the user's input.
 */
#include "lagwaiter.h"

#include "inputblocker.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

void LagWaiter::wait(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    InputBlocker blocker;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    QGuiApplication::restoreOverrideCursor();
}
