#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QSqlDatabase;

// The kept games read back as rows, for the listings a host asks for without
// opening the window. Each function only reads.
class GameHistory
{
public:
    struct PlayerScore
    {
        QString name;
        qint64 score = 0;
        bool removed = false; // taken out of the game before its end
        bool operator==(const PlayerScore &) const = default;
    };

    struct GameRow
    {
        qint64 id = 0;
        QDateTime started;
        QDateTime ended; // invalid while the game is open
        qint64 rounds = 0;
        QString winner;            // empty when nobody raised the alert
        QList<PlayerScore> scores; // highest first
    };

    struct PlayerRow
    {
        QString player;
        qint64 games = 0;
        qint64 wins = 0;
        qint64 pointsBanked = 0;
        qint64 banks = 0;
        qint64 pigOuts = 0;
        qint64 bestTurn = 0; // the most banked in one turn
        // Nothing when the player never banked.
        std::optional<double> averageBank() const;
    };

    // The latest games, newest first; limit < 0 reads them all.
    static std::optional<QList<GameRow>> latestGames(const QSqlDatabase &db, int limit, QString *error);
    // The same one game at a time, each handed to visit as soon as it is
    // read, so a report of every game holds one game, not all of them. False
    // when the read fails, after the games read before the fault.
    static bool forEachGame(const QSqlDatabase &db, int limit, const std::function<void(const GameRow &)> &visit,
                            QString *error);
    // One row per player over every game kept: most wins first, then most
    // points banked, then by name.
    static std::optional<QList<PlayerRow>> players(const QSqlDatabase &db, QString *error);
};
