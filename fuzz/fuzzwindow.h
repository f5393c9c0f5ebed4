#pragma once

#include "game/gamewindow.h"

// The window as a fuzz target drives it: the odds and the alert amount are
// set by the input, every effect is dropped.
class FuzzWindow : public GameWindow
{
public:
    bool normal = false;
    bool easy = true;
    QString alert = QStringLiteral("100");

    bool normalSelected() const override { return normal; }
    bool easySelected() const override { return easy; }
    QString alertAmount() const override { return alert; }
    void selectPigs(int, int) override {}
    void showFixButton() override {}
    void enableContinueToOdds() override {}
    void showRoll(const QString &, const QString &, const QString &) override {}
    void showRoster(const QStringList &) override {}
};
