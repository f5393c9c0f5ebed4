#pragma once

#include "game/gamelistener.h"

#include <QHash>
#include <QList>
#include <QStringList>

// A game as the console reports it, told in short steps, for the scoreboard
// to follow: each step moves a snapshot as the game would and hands the
// snapshot and the action to the listener.
//
//   regs A B C      a REGS scan that finds these players
//   close           registration closed, everyone at 0
//   odds normal     "Continue to Game": the first player is prompted
//   roll 5 0 0      the current player throws 5 points, pigs 0 and 0
//   pigout 0 5      a Pig Out with pigs 0 and 5
//   pass            the running roll banked
//   reprompt        a press that found no choice
//   skip            "Skip Current Turn"
//   remove B        B taken out
//   alert 30        the alert amount set
class GameScript
{
public:
    explicit GameScript(GameListener &listener)
        : m_listener(listener)
    {}

    // Runs steps separated by ';'. False, with the step, when a step is not
    // understood.
    bool run(const QString &steps, QString *bad = nullptr);
    bool step(const QString &step);

    const GameState &snapshot() const { return m_state; }
    // Every player's totals after each of their turns, as the game made them.
    QHash<QString, QList<qint64>> totalsAfterTurns() const { return m_totals; }
    QList<std::pair<int, int>> pigs() const { return m_pigs; }

private:
    void commit(const JournalEvent &event);
    void nextPlayer();
    void prompt();

    GameListener &m_listener;
    GameState m_state;
    bool m_begun = false;
    QHash<QString, QList<qint64>> m_totals;
    QList<std::pair<int, int>> m_pigs;
};
