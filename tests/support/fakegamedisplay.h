#pragma once

#include "game/gamedisplay.h"

#include <QList>
#include <QPair>

#include <functional>

// A display of the game with every effect in the open.
class FakeGameDisplay : public GameDisplay
{
public:
    QList<QPair<int, int>> pigsSelected;
    int fixShown = 0;
    int continueToOddsEnabled = 0;
    QString rollName = QStringLiteral("Player"), rollTotal = QStringLiteral("0"), rollSaved = QStringLiteral("0");
    // Every showRoll in order, with the number of sends made before it when
    // sendsSoFar is set: what the window showed when a line was said.
    struct RollShown
    {
        QString name, total, saved;
        qsizetype sendsBefore = -1;
        bool operator==(const RollShown &) const = default;
    };
    QList<RollShown> rollsShown;
    std::function<qsizetype()> sendsSoFar;
    QStringList roster;

    void selectPigs(int one, int two) override { pigsSelected.append({one, two}); }
    void fixesInReach() override { ++fixShown; }
    void registrationsTaken() override { ++continueToOddsEnabled; }
    void showRoll(const QString &name, const QString &total, const QString &saved) override;
    void showRoster(const QStringList &players) override { roster = players; }
};
