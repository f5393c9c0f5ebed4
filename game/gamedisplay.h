#pragma once

#include <QString>
#include <QStringList>

// What the game shows as it plays, beside what it says in the room: whoever
// displays the game follows it through this (the host, and through it the
// window; a test's record without one). The game's settings are fields of
// its state, not questions to a window.
class GameDisplay
{
public:
    virtual ~GameDisplay() = default;

    // Where the pigs of the throw just made landed.
    virtual void selectPigs(int pigOne, int pigTwo) = 0;
    // A press of PIGS: from the first of the game on, the fixes are in reach.
    virtual void fixesInReach() = 0;
    // A scan of registrations has been made: registration may close.
    virtual void registrationsTaken() = 0;
    // The current roll's labels, as the game shows them.
    virtual void showRoll(const QString &playername, const QString &rollTotal, const QString &saved) = 0;
    // The roster changed: its names in turn order.
    virtual void showRoster(const QStringList &plyrlist) = 0;
};
