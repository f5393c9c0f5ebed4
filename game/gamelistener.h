#pragma once

#include "gamejournal.h"

#include <QString>

// Whoever follows the game as it is played (the scoreboard, for one) hears of
// every action from the same state the console plays with, never from the
// chat text.
class GameListener
{
public:
    virtual ~GameListener() = default;

    virtual void actionCommitted(const GameSnapshot &after, const JournalEvent &event) = 0;
    // A change of the window alone: a panel opened or closed, an odds option.
    virtual void viewChanged(const GameSnapshot &after) = 0;
    // The first press of REGS of a game.
    virtual void gameBegun(const GameSnapshot &start) { (void)start; }
    virtual void gameEnded(const QString &winner) { (void)winner; }

    // What the chat link reports of the room.
    virtual void linkStateChanged(const QString &text) { (void)text; }
    virtual void memberLeft(const QString &name) { (void)name; }
    virtual void memberRenamed(const QString &oldName, const QString &newName)
    {
        (void)oldName;
        (void)newName;
    }
};
