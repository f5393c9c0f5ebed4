#include "journalschema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <array>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

// Step i takes a file from version i to version i + 1. A released step is
// never changed; a new layout is a new step.
const std::array<std::initializer_list<QLatin1StringView>, JournalSchema::kVersion> kSteps{{
    {
        "CREATE TABLE schema_version (version INTEGER NOT NULL)"_L1,
        // Which console opened the file last; writing it proves at start
        // that the file takes writes.
        "CREATE TABLE console (id INTEGER PRIMARY KEY CHECK (id = 1), pid INTEGER NOT NULL,"
        " host TEXT NOT NULL, opened_at INTEGER NOT NULL)"_L1,
        "CREATE TABLE games (id INTEGER PRIMARY KEY, started_at INTEGER NOT NULL, ended_at INTEGER,"
        " updated_at INTEGER NOT NULL, rounds INTEGER NOT NULL DEFAULT 0, winner TEXT,"
        " last_event INTEGER, snapshot BLOB NOT NULL)"_L1,
        "CREATE INDEX games_open ON games (id) WHERE ended_at IS NULL"_L1,
        // One row per player and game, kept up to date with every action, so
        // the statistics never have to read the events.
        "CREATE TABLE game_players (game_id INTEGER NOT NULL, name TEXT NOT NULL, seat INTEGER NOT NULL,"
        " score INTEGER NOT NULL DEFAULT 0, banks INTEGER NOT NULL DEFAULT 0,"
        " banked INTEGER NOT NULL DEFAULT 0, pig_outs INTEGER NOT NULL DEFAULT 0,"
        " best_turn INTEGER NOT NULL DEFAULT 0, removed INTEGER NOT NULL DEFAULT 0,"
        " PRIMARY KEY (game_id, name)) WITHOUT ROWID"_L1,
        "CREATE TABLE events (id INTEGER PRIMARY KEY, game_id INTEGER NOT NULL, at INTEGER NOT NULL,"
        " kind INTEGER NOT NULL, player TEXT, pig_one INTEGER, pig_two INTEGER, points INTEGER,"
        " roll_total INTEGER, total INTEGER, alert INTEGER, detail TEXT, ended_at INTEGER)"_L1,
        "INSERT INTO schema_version (version) VALUES (0)"_L1,
    },
    {
        // Where each game is played, so the question that offers a game
        // back can say which room it belongs to; empty for older games.
        "ALTER TABLE games ADD COLUMN room TEXT"_L1,
    },
}};

bool run(QSqlQuery &q, QLatin1StringView sql, QSqlError *error)
{
    if (q.exec(QString(sql)))
        return true;
    *error = q.lastError();
    return false;
}

} // namespace

int JournalSchema::version(QSqlDatabase &db, QSqlError *error)
{
    QSqlQuery q(db);
    if (!q.exec(u"SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"_s)) {
        *error = q.lastError();
        return -1;
    }
    bool any = false;
    bool ours = false;
    while (q.next()) {
        any = true;
        ours = ours || q.value(0).toString() == "schema_version"_L1;
    }
    if (!any)
        return 0;
    if (!ours)
        return -1;
    if (!q.exec(u"SELECT version FROM schema_version"_s) || !q.next()) {
        *error = q.lastError();
        return -1;
    }
    bool ok = false;
    const int v = q.value(0).toInt(&ok);
    return ok && v >= 1 ? v : -1;
}

bool JournalSchema::migrate(QSqlDatabase &db, int fromVersion, QSqlError *error)
{
    QSqlQuery q(db);
    for (int step = fromVersion; step < kVersion; ++step) {
        for (QLatin1StringView sql : kSteps[size_t(step)]) {
            if (!run(q, sql, error))
                return false;
        }
        q.prepare(u"UPDATE schema_version SET version = ?"_s);
        q.addBindValue(step + 1);
        if (!q.exec()) {
            *error = q.lastError();
            return false;
        }
    }
    return true;
}
