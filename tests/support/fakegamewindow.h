#pragma once

#include "game/gamewindow.h"

#include <QList>
#include <QPair>

#include <functional>

// The window as the game sees it, with every setting and effect in the open.
class FakeGameWindow : public GameWindow
{
public:
    bool normal = false;
    bool easy = false;
    QString alert = QStringLiteral("100");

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

    bool normalSelected() const override { return normal; }
    bool easySelected() const override { return easy; }
    QString alertAmount() const override { return alert; }
    void selectPigs(int one, int two) override { pigsSelected.append({one, two}); }
    void showFixButton() override { ++fixShown; }
    void enableContinueToOdds() override { ++continueToOddsEnabled; }
    void showRoll(const QString &name, const QString &total, const QString &saved) override;
    void showRoster(const QStringList &players) override { roster = players; }
};
