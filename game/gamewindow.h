#pragma once

#include <QString>
#include <QStringList>

// What the game needs of the host's window. The window implements it; the
// tests implement it without one.
class GameWindow
{
public:
    virtual ~GameWindow() = default;

    virtual bool normalSelected() const = 0;
    virtual bool easySelected() const = 0;
    // The alert amount exactly as the host typed it.
    virtual QString alertAmount() const = 0;

    // Shows where the pigs of the throw just made landed.
    virtual void selectPigs(int pigOne, int pigTwo) = 0;
    // The fixes become reachable from the first press of PIGS on.
    virtual void showFixButton() = 0;
    // Registration may close once the host has taken registrations.
    virtual void enableContinueToOdds() = 0;
    // The current roll's labels, as the window shows them.
    virtual void showRoll(const QString &playername, const QString &rollTotal, const QString &saved) = 0;
    virtual void showRoster(const QStringList &plyrlist) = 0;
};
