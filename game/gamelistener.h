#pragma once

#include "gamejournal.h"

#include <QString>

// Whoever follows the game as it is played: the journal's twin for windows
// and reports. Each action of the console hands over the state after it and
// the action itself, just as it commits them to the journal.
class GameListener
{
public:
    virtual ~GameListener() = default;

    virtual void actionCommitted(const GameState &after, const JournalEvent &event) = 0;
    // A change of the window alone: a panel opened or closed, an odds option
    // clicked, a stage entered without an action of the game.
    virtual void viewChanged(const GameState &after) = 0;
    // The first press of REGS of a game, before that press commits.
    virtual void gameBegun(const GameState & /*start*/) {}
    // The game is over; winner is empty when nobody raised the alert.
    virtual void gameEnded(const QString & /*winner*/) {}
};
