#pragma once

#include "game/gamejournal.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// A game's course, turn by turn: every player's total after each of their
// turns and what their turns came to. Built from the actions as they are
// played or as the journal kept them.
class GameCourse
{
public:
    struct Point
    {
        qint64 turn = 0; // the player's own turns, 0 before the first
        qint64 total = 0;
        bool operator==(const Point &) const = default;
    };

    struct Player
    {
        QList<Point> points; // starts at turn 0 with 0
        qint64 turns = 0;
        qint64 pigOuts = 0;
        qint64 bestTurn = 0; // the most banked in one turn
    };

    void clear();
    // Every player in at 0, in this order, as registration closes.
    void start(const QStringList &players);
    // A bank or a Pig Out ends a turn; total is the player's after it.
    void addPass(const QString &player, qint64 points, qint64 total);
    void addPigOut(const QString &player, qint64 total);
    // Takes the turns of a kept event; false when it ends no turn.
    bool add(const JournalEvent &event);
    // The player now goes by another name, turns and all; false when there
    // is nobody of the old name, or somebody of the new one already.
    bool rename(const QString &from, const QString &to);

    // In the order they came in.
    const QStringList &players() const { return m_order; }
    const Player *player(const QString &name) const;
    qint64 turnsPlayed() const { return m_turnsPlayed; }
    qint64 highestTotal() const { return m_highest; }
    qint64 longestTurns() const { return m_longest; }
    // Whose turn ended last; empty before the first.
    const QString &lastPlayer() const { return m_last; }
    // Tells one course from another, and a course from itself begun anew,
    // so a drawing can take only the turn added since it last looked.
    quint64 serial() const { return m_serial; }

    // One row per point, "player,turn,total", as RFC 4180 CSV.
    QString csv() const;

private:
    Player &entry(const QString &name);
    void endTurn(Player &p, qint64 total);

    QStringList m_order;
    QHash<QString, Player> m_players;
    qint64 m_turnsPlayed = 0;
    qint64 m_highest = 0;
    qint64 m_longest = 0;
    QString m_last;
    quint64 m_serial = nextSerial();
    static quint64 nextSerial();
};
