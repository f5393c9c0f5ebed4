#include "gamehistory.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringBuilder>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

// A game counts once a turn of it has been played, a bank or a Pig Out, as
// the scoreboard counts turns, or someone in it holds points: one left in
// registration, or ended after a throw or a skip alone, was never played,
// and no report lists or counts it.
QString played(QLatin1StringView gameId)
{
    return u" EXISTS (SELECT 1 FROM game_players t WHERE t.game_id = "_s % gameId
        % u" AND (t.banks > 0 OR t.pig_outs > 0 OR t.score <> 0))"_s;
}

} // namespace

std::optional<double> GameHistory::PlayerRow::averageBank() const
{
    if (banks == 0)
        return std::nullopt;
    return double(pointsBanked) / double(banks);
}

std::optional<QList<GameHistory::GameRow>> GameHistory::latestGames(const QSqlDatabase &db, int limit, QString *error)
{
    QList<GameRow> rows;
    if (!forEachGame(
            db, limit, [&rows](const GameRow &row) { rows.append(row); }, error))
        return std::nullopt;
    return rows;
}

bool GameHistory::forEachGame(const QSqlDatabase &db, int limit, const std::function<void(const GameRow &)> &visit,
                              QString *error)
{
    auto failed = [error](const QSqlQuery &q) {
        *error = q.lastError().databaseText();
        return false;
    };
    // The ids only grow, so the latest games are all those from the oldest
    // one listed on.
    qint64 oldest = 0;
    if (limit >= 0) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(u"SELECT MIN(id) FROM (SELECT id FROM games WHERE"_s % played("games.id"_L1)
                  % u" ORDER BY id DESC LIMIT ?)"_s);
        q.addBindValue(limit);
        if (!q.exec())
            return failed(q);
        if (!q.next() || q.value(0).isNull())
            return true;
        oldest = q.value(0).toLongLong();
    }
    QSqlQuery games(db), players(db);
    games.setForwardOnly(true);
    players.setForwardOnly(true);
    games.prepare(u"SELECT id, started_at, ended_at, rounds, winner FROM games WHERE id >= ? AND"_s
                  % played("games.id"_L1) % u" ORDER BY id DESC"_s);
    games.addBindValue(oldest);
    if (!games.exec())
        return failed(games);
    // Both walk the games from the newest back, so each game's players are
    // met right where the game is, and none is held longer than its game.
    players.prepare(u"SELECT game_id, name, score, removed FROM game_players WHERE game_id >= ?"
                    " ORDER BY game_id DESC, score DESC, name"_s);
    players.addBindValue(oldest);
    if (!players.exec())
        return failed(players);
    bool player = players.next();
    while (games.next()) {
        GameRow row;
        row.id = games.value(0).toLongLong();
        row.started = QDateTime::fromMSecsSinceEpoch(games.value(1).toLongLong(), Qt::UTC);
        if (!games.value(2).isNull())
            row.ended = QDateTime::fromMSecsSinceEpoch(games.value(2).toLongLong(), Qt::UTC);
        row.rounds = games.value(3).toLongLong();
        row.winner = games.value(4).toString();
        // Players of a game that is not listed (none should be) are passed.
        while (player && players.value(0).toLongLong() > row.id)
            player = players.next();
        while (player && players.value(0).toLongLong() == row.id) {
            row.scores.append(
                {players.value(1).toString(), players.value(2).toLongLong(), players.value(3).toInt() != 0});
            player = players.next();
        }
        visit(row);
    }
    if (games.lastError().isValid())
        return failed(games);
    if (players.lastError().isValid())
        return failed(players);
    return true;
}

std::optional<QList<GameHistory::PlayerRow>> GameHistory::players(const QSqlDatabase &db, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(u"SELECT p.name, COUNT(*), SUM(CASE WHEN g.winner = p.name THEN 1 ELSE 0 END) AS wins,"
                " SUM(p.banked) AS banked, SUM(p.banks), SUM(p.pig_outs), MAX(p.best_turn)"
                " FROM game_players p JOIN games g ON g.id = p.game_id WHERE"_s
                % played("p.game_id"_L1) % u" GROUP BY p.name ORDER BY wins DESC, banked DESC, p.name"_s)) {
        *error = q.lastError().databaseText();
        return std::nullopt;
    }
    QList<PlayerRow> rows;
    while (q.next()) {
        PlayerRow row;
        row.player = q.value(0).toString();
        row.games = q.value(1).toLongLong();
        row.wins = q.value(2).toLongLong();
        row.pointsBanked = q.value(3).toLongLong();
        row.banks = q.value(4).toLongLong();
        row.pigOuts = q.value(5).toLongLong();
        row.bestTurn = q.value(6).toLongLong();
        rows.append(row);
    }
    return rows;
}
