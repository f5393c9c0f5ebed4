#pragma once

#include "gamenight/gamenight.h"
#include "gamenight/gamenighttable.h"

#include <QHash>
#include <QStringList>
#include <QTest>

#include <functional>
#include <utility>

// A game in play among players who take turns; each step and skip says a new
// marker, as the game's do.
class FakeTable : public GameNightTable
{
public:
    bool inPlay() const override { return playing; }
    bool isActionRunning() const override { return running; }
    qint64 markerRound() const override { return round; }
    QString currentPlayer() const override { return players.at(seat); }
    qint64 currentTotal() const override { return totals.value(currentPlayer()); }
    bool repliesInWords(const QString &player) const override { return inWords.contains(player); }
    bool rollStands() const override { return standingRoll; }
    bool alertRaised() const override { return alert; }

    void playStep() override { act("step " + currentPlayer(), false); }
    void skipCurrentTurn() override { act("skip " + currentPlayer(), true); }
    void sendPrivate(const QString &nick, const QString &text) override
    {
        // The line waits its lag delay with the event loop running.
        if (duringSend)
            std::exchange(duringSend, {})();
        said.append(nick + " <- " + text);
    }

    // The host's own press of PIGS.
    void press() { act("press " + currentPlayer(), false); }
    void act(const QString &what, bool nextPlayer)
    {
        QVERIFY2(!running, "an action started while another ran");
        running = true;
        said.append(what);
        ++round;
        if (nextPlayer)
            seat = (seat + 1) % players.size();
        running = false;
        if (night)
            night->actionEnded();
    }

    std::function<void()> duringSend;
    GameNight *night = nullptr;
    bool playing = true;
    bool running = false;
    bool alert = false;
    bool standingRoll = false;
    qint64 round = 7;
    qsizetype seat = 0;
    QStringList players{"Bob", "Cy"};
    QHash<QString, qint64> totals{{"Bob", 40}, {"Cy", 15}};
    QStringList inWords;
    QStringList said;
};

// A night that plays hands-free and nothing more.
inline GameNight::Settings handsFree(bool plainWords = false)
{
    GameNight::Settings s;
    s.handsFree = true;
    s.plainWords = plainWords;
    return s;
}
