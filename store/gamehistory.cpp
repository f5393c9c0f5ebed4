#include "gamehistory.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;

std::optional<double> GameHistory::PlayerRow::averageBank() const
{
    if (banks == 0)
        return std::nullopt;
    return double(pointsBanked) / double(banks);
}

std::optional<QList<GameHistory::GameRow>> GameHistory::latestGames(const QSqlDatabase &db, int limit, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(u"SELECT id, started_at, ended_at, rounds, winner FROM games ORDER BY id DESC LIMIT ?"_s);
    q.addBindValue(limit < 0 ? -1 : limit);
    if (!q.exec()) {
        *error = q.lastError().databaseText();
        return std::nullopt;
    }
    QList<GameRow> rows;
    QHash<qint64, qsizetype> index;
    while (q.next()) {
        GameRow row;
        row.id = q.value(0).toLongLong();
        row.started = QDateTime::fromMSecsSinceEpoch(q.value(1).toLongLong(), Qt::UTC);
        if (!q.value(2).isNull())
            row.ended = QDateTime::fromMSecsSinceEpoch(q.value(2).toLongLong(), Qt::UTC);
        row.rounds = q.value(3).toLongLong();
        row.winner = q.value(4).toString();
        index.insert(row.id, rows.size());
        rows.append(row);
    }
    if (rows.isEmpty())
        return rows;
    // The ids only grow, so the latest games are all those from the oldest
    // one listed on.
    q.prepare(u"SELECT game_id, name, score, removed FROM game_players WHERE game_id >= ?"
              " ORDER BY game_id, score DESC, name"_s);
    q.addBindValue(rows.constLast().id);
    if (!q.exec()) {
        *error = q.lastError().databaseText();
        return std::nullopt;
    }
    while (q.next()) {
        const auto at = index.constFind(q.value(0).toLongLong());
        if (at == index.cend())
            continue;
        rows[*at].scores.append({q.value(1).toString(), q.value(2).toLongLong(), q.value(3).toInt() != 0});
    }
    return rows;
}

std::optional<QList<GameHistory::PlayerRow>> GameHistory::players(const QSqlDatabase &db, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(u"SELECT p.name, COUNT(*), SUM(CASE WHEN g.winner = p.name THEN 1 ELSE 0 END) AS wins,"
                " SUM(p.banked) AS banked, SUM(p.banks), SUM(p.pig_outs), MAX(p.best_turn)"
                " FROM game_players p JOIN games g ON g.id = p.game_id"
                " GROUP BY p.name ORDER BY wins DESC, banked DESC, p.name"_s)) {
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
