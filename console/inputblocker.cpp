/*
 * Filters the events of the whole application from construction to destruction: eventFilter
 * returns true for what isInput recognises, which stops Qt from delivering it, and lets painting
 * and timers through.
 */
#include "inputblocker.h"

#include <QCoreApplication>
#include <QEvent>

InputBlocker::InputBlocker()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

InputBlocker::~InputBlocker()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool InputBlocker::isInput(const QEvent *event)
{
    if (event->isInputEvent())
        return true;
    // These types carry user input although isInputEvent() is false for them.
    switch (event->type()) {
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Gesture:
    case QEvent::GestureOverride:
        return true;
    default:
        return false;
    }
}

bool InputBlocker::eventFilter(QObject *, QEvent *event)
{
    return isInput(event);
}
