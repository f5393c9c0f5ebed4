#pragma once

#include "game/gamewindow.h"

// The window the game talks to while it is timed: easy odds, the default
// alert amount, and every effect dropped.
class QuietWindow : public GameWindow
{
public:
    bool normalSelected() const override { return false; }
    bool easySelected() const override { return true; }
    QString alertAmount() const override { return QStringLiteral("100"); }
    void selectPigs(int, int) override {}
    void showFixButton() override {}
    void enableContinueToOdds() override {}
    void showRoll(const QString &, const QString &, const QString &) override {}
    void showRoster(const QStringList &) override {}
};
