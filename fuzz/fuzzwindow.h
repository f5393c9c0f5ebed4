#pragma once

#include "game/gamedisplay.h"

// The display as a fuzz target drives the game: every effect is dropped; the
// odds and the alert amount are fields of the game's state, set by the input.
class FuzzWindow : public GameDisplay
{
public:
    void selectPigs(int, int) override {}
    void fixesInReach() override {}
    void registrationsTaken() override {}
    void showRoll(const QString &, const QString &, const QString &) override {}
    void showRoster(const QStringList &) override {}
};
