#pragma once

#include <QString>

// What the chat link reports besides the chat text: its own state and the
// comings and goings of the room's members. A backend that knows none of it
// never calls.
class RoomListener
{
public:
    virtual ~RoomListener() = default;

    // One line for the host: up, down and why, the name in use.
    virtual void linkStateChanged(const QString & /*text*/) {}
    // Whether the link is up, told with each state that changes it.
    virtual void linkUp(bool /*up*/) {}
    virtual void memberJoined(const QString & /*name*/) {}
    virtual void memberLeft(const QString & /*name*/) {}
    virtual void memberRenamed(const QString & /*oldName*/, const QString & /*newName*/) {}
    // The member is logged in to this services account, or (empty) to none,
    // on a network that tells accounts.
    virtual void memberAccount(const QString & /*name*/, const QString & /*account*/) {}
};
