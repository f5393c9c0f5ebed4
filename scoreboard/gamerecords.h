#pragma once

#include "gamecourse.h"
#include "store/gamehistory.h"
#include "store/gamesfilereader.h"

#include <QString>

#include <array>
#include <optional>

// The games file as the scoreboard reads it: only reads, never creates or
// changes a file, and works while a console plays on it. A file that is not
// there holds no games.
class GameRecords
{
public:
    using Landings = std::array<qint64, 6>;

    struct DiceTally
    {
        Landings normal{};
        Landings easy{};
        qint64 games = 0; // ended games counted
    };

    explicit GameRecords(QString path);

    // Newest first, at most limit (all when negative).
    std::optional<QList<GameHistory::GameRow>> games(int limit, QString *error);
    // As --stats lists them.
    std::optional<QList<GameHistory::PlayerRow>> players(QString *error);
    // The turns of one game, from its kept actions.
    std::optional<GameCourse> course(qint64 gameId, QString *error);
    // How the pigs of one game's throws landed, each pig counted.
    std::optional<Landings> gameDice(qint64 gameId, QString *error);
    // How the pigs of every ended game landed, by odds.
    std::optional<DiceTally> endedGamesDice(QString *error);

private:
    // False with the reason, or true with empty set when there is nothing
    // to read yet.
    bool open(bool *empty, QString *error);

    QString m_path;
    GamesFileReader m_file;
};
