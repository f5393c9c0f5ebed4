#include "journalschema.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <array>
#include <climits>
#include <initializer_list>
#include <optional>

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

std::optional<qint64> pragma(QSqlQuery &q, const QString &name, QSqlError *error)
{
    if (!q.exec(u"PRAGMA "_s + name) || !q.next()) {
        *error = q.lastError();
        return std::nullopt;
    }
    return q.value(0).toLongLong();
}

// A file made before the stamp holds exactly the tables the first step
// makes, each as that step wrote it: SQLite keeps a table's statement as it
// was given.
bool hasFirstTables(const QHash<QString, QString> &tables)
{
    qsizetype expected = 0;
    for (QLatin1StringView sql : kSteps[0]) {
        static const QLatin1StringView create = "CREATE TABLE "_L1;
        if (!sql.startsWith(create))
            continue;
        ++expected;
        const QLatin1StringView rest = sql.sliced(create.size());
        const QString name = QString(rest.first(rest.indexOf(u' ')));
        if (tables.value(name) != QString(sql))
            return false;
    }
    return tables.size() == expected;
}

} // namespace

int JournalSchema::version(QSqlDatabase &db, QSqlError *error)
{
    QSqlQuery q(db);
    const std::optional<qint64> id = pragma(q, u"application_id"_s, error);
    const std::optional<qint64> userVersion = id ? pragma(q, u"user_version"_s, error) : std::nullopt;
    if (!userVersion)
        return -1;
    if (*id != 0 && *id != kApplicationId)
        return -1;
    if (!q.exec(u"SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"_s)) {
        *error = q.lastError();
        return -1;
    }
    QHash<QString, QString> tables;
    while (q.next())
        tables.insert(q.value(0).toString(), q.value(1).toString());
    if (*id == 0) {
        // Unstamped: empty and untouched, or one of ours from before the
        // stamp. A user_version set by someone else makes it theirs.
        if (*userVersion != 0)
            return -1;
        if (tables.isEmpty())
            return 0;
        if (!hasFirstTables(tables))
            return -1;
    } else if (tables.isEmpty()) {
        // Stamped before its tables were made, or by a later layout.
        if (*userVersion == 0)
            return 0;
        return *userVersion > kVersion ? int(std::min<qint64>(*userVersion, INT_MAX)) : -1;
    }
    int v = int(std::clamp<qint64>(*userVersion, 0, INT_MAX));
    if (tables.contains(u"schema_version"_s)) {
        if (!q.exec(u"SELECT version FROM schema_version"_s) || !q.next()) {
            *error = q.lastError();
            return -1;
        }
        bool ok = false;
        const int kept = q.value(0).toInt(&ok);
        if (!ok)
            return -1;
        v = std::max(v, kept);
    }
    return v >= 1 ? v : -1;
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
    // Inside the caller's transaction, as any other change of the file.
    const QStringList stamps = {u"PRAGMA application_id = "_s + QString::number(kApplicationId),
                                u"PRAGMA user_version = "_s + QString::number(kVersion)};
    for (const QString &stamp : stamps) {
        if (!q.exec(stamp)) {
            *error = q.lastError();
            return false;
        }
    }
    return true;
}
