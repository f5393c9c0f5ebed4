#pragma once

#include "gamenighttable.h"

class GameHost;
class GameNight;

// The game night's table on the host of the game: its steps are the host's
// own actions, kept and said as a press of the host's buttons would.
class GameHostTable : public GameNightTable
{
public:
    explicit GameHostTable(GameHost &host)
        : m_host(host)
    {}

    // The night hears of every action's end, of a return to the start and of
    // every private message to the host as it arrives.
    void follow(GameNight &night);

    bool inPlay() const override;
    bool isActionRunning() const override;
    qint64 markerRound() const override;
    QString currentPlayer() const override;
    qint64 currentTotal() const override;
    bool repliesInWords(const QString &player) const override;
    bool rollStands() const override;
    bool alertRaised() const override;
    void playStep() override;
    void skipCurrentTurn() override;
    void sendPrivate(const QString &nick, const QString &text) override;

private:
    GameHost &m_host;
};
