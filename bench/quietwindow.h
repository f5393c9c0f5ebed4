#pragma once

#include "game/gamedisplay.h"

// The display the game shows itself on while it is timed: every effect
// dropped. The world that times it sets easy odds.
class QuietWindow : public GameDisplay
{
public:
    void selectPigs(int, int) override {}
    void fixesInReach() override {}
    void registrationsTaken() override {}
    void showRoll(const QString &, const QString &, const QString &) override {}
    void showRoster(const QStringList &) override {}
};
