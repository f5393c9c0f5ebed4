/*
 * Reads past games back from the games file: lists of games and players, the course of one game,
 * and the landings of one game or of all ended ones. Each public query first goes through open,
 * which sorts the state of the file into ready, nothing kept yet, or failed with a text. An empty
 * optional therefore means failure, while a file without games gives an empty result. Courses are
 * rebuilt by replaying kept events into a GameCourse.
 */
#include "gamerecords.h"

#include "store/filename.h"
#include "store/snapshotcodec.h"
#include "store/sqlitejournal.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

using namespace Qt::StringLiterals;

// The file is opened by m_path, not by the argument, which has been moved from by then; m_path
// must stay declared before m_file.
GameRecords::GameRecords(QString path)
    : m_path(std::move(path))
    , m_file(m_path, "hogscoreboard-records"_L1)
{}

// Returns true when the caller may go on, but the database may be queried only if empty is false.
// Both pointers are written without a check, so neither may be null.
bool GameRecords::open(bool *empty, QString *error)
{
    *empty = false;
    const QString file = FileName::shown(m_path);
    switch (m_file.open()) {
    case GamesFileReader::State::Ready:
        return true;
    case GamesFileReader::State::Missing:
    case GamesFileReader::State::NoGames:
        *empty = true;
        // No file, or one without games, is how things stand before the first game, so it is no
        // error.
        return true;
    case GamesFileReader::State::Folder:
        *error = u"the games file "_s + file + u" is a folder"_s;
        return false;
    case GamesFileReader::State::CannotOpen:
        *error = u"cannot read the games file "_s + file + u": "_s + m_file.error().databaseText();
        return false;
    case GamesFileReader::State::ReadFailed:
        *error = SqliteJournal::faultText(SqliteJournal::Fault::Damaged, file, QString());
        return false;
    case GamesFileReader::State::Foreign:
        *error = SqliteJournal::faultText(SqliteJournal::Fault::Foreign, file, QString());
        return false;
    case GamesFileReader::State::Newer:
        *error = u"the games file "_s + file + u" was written by a newer Hogtumble"_s;
        return false;
    }
    return false;
}

std::optional<QList<GameHistory::GameRow>> GameRecords::games(int limit, QString *error)
{
    bool empty = false;
    if (!open(&empty, error))
        return std::nullopt;
    if (empty)
        return QList<GameHistory::GameRow>();
    return GameHistory::latestGames(m_file.database(), limit, error);
}

std::optional<QList<GameHistory::PlayerRow>> GameRecords::players(QString *error)
{
    bool empty = false;
    if (!open(&empty, error))
        return std::nullopt;
    if (empty)
        return QList<GameHistory::PlayerRow>();
    return GameHistory::players(m_file.database(), error);
}

std::optional<GameCourse> GameRecords::course(qint64 gameId, QString *error)
{
    bool empty = false;
    if (!open(&empty, error))
        return std::nullopt;
    GameCourse course;
    if (empty)
        return course;
    QSqlQuery q(m_file.database());
    // The rows are read once from first to last, so the query need not keep those already passed.
    q.setForwardOnly(true);
    // The seats as registration closed them, so every player starts at 0 in
    // the place they played from. The file keeps the seats as they stand:
    // those still in play in their order, and each player removed at the
    // seat they left, where everyone after them moved up. Putting back the
    // removed, the last removed first, gives the order of the start.
    q.prepare(u"SELECT name, seat, removed FROM game_players WHERE game_id = ? ORDER BY seat, name"_s);
    q.addBindValue(gameId);
    if (!q.exec()) {
        *error = q.lastError().databaseText();
        return std::nullopt;
    }
    // Say A, B, C and D sat at 0 to 3. B leaves seat 1, C moves up to 1 and leaves it too. The
    // file then has A at 0, D at 1, and B and C both removed at 1. Putting C back at 1 gives A, C,
    // D; putting B back at 1 gives A, B, C, D. The other way round, B and C would change places.
    QStringList seated;
    QHash<QString, qsizetype> leftFrom; // the removed, by the seat they left
    QStringList left;                   // the same, by seat
    while (q.next()) {
        const QString name = q.value(0).toString();
        if (q.value(2).toInt() == 0) {
            seated.append(name);
        } else {
            leftFrom.insert(name, q.value(1).toLongLong());
            left.append(name);
        }
    }
    q.prepare(u"SELECT player FROM events WHERE game_id = ? AND kind = ? ORDER BY id DESC"_s);
    q.addBindValue(gameId);
    q.addBindValue(int(JournalEvent::Kind::Removal));
    if (!q.exec()) {
        *error = q.lastError().databaseText();
        return std::nullopt;
    }
    QStringList putBack;
    while (q.next()) {
        const QString name = q.value(0).toString();
        // Newest removal first, and a name counts only once, by its latest removal. Names that are
        // not among the removed seats are passed over.
        if (leftFrom.contains(name) && !putBack.contains(name))
            putBack.append(name);
    }
    // Removed with no removal kept: as if removed first, by seat.
    for (const QString &name : std::as_const(left)) {
        if (!putBack.contains(name))
            putBack.append(name);
    }
    // The clamp puts a seat beyond the end of the list last, where an insert outside the list
    // would be invalid.
    for (const QString &name : std::as_const(putBack))
        seated.insert(std::clamp<qsizetype>(leftFrom.value(name), 0, seated.size()), name);
    // Must come before the events are replayed, since start clears the course.
    course.start(seated);
    // Ordered by id so that the turns are replayed in the order they were kept; other kinds of
    // event end no turn and are left out.
    q.prepare(u"SELECT kind, player, points, total FROM events WHERE game_id = ? AND kind IN (?, ?) ORDER BY id"_s);
    q.addBindValue(gameId);
    q.addBindValue(int(JournalEvent::Kind::Pass));
    q.addBindValue(int(JournalEvent::Kind::PigOut));
    if (!q.exec()) {
        *error = q.lastError().databaseText();
        return std::nullopt;
    }
    while (q.next()) {
        JournalEvent event;
        event.kind = JournalEvent::Kind(q.value(0).toInt());
        event.player = q.value(1).toString();
        event.points = q.value(2).toLongLong();
        // The total is taken as the file has it, not added up from the points.
        event.total = q.value(3).toLongLong();
        course.add(event);
    }
    return course;
}

std::optional<GameRecords::Landings> GameRecords::gameDice(qint64 gameId, QString *error)
{
    bool empty = false;
    if (!open(&empty, error))
        return std::nullopt;
    Landings counts{};
    if (empty)
        return counts;
    QSqlQuery q(m_file.database());
    q.setForwardOnly(true);
    // Only events with both pigs recorded count as throws. Equal pairs come back as one row with
    // their number.
    q.prepare(u"SELECT pig_one, pig_two, COUNT(*) FROM events WHERE game_id = ? AND pig_one IS NOT NULL"
              " AND pig_two IS NOT NULL GROUP BY pig_one, pig_two"_s);
    q.addBindValue(gameId);
    if (!q.exec()) {
        *error = q.lastError().databaseText();
        return std::nullopt;
    }
    while (q.next()) {
        const int one = q.value(0).toInt();
        const int two = q.value(1).toInt();
        const qint64 n = q.value(2).toLongLong();
        // The codes index an array of six, so a pair with a code outside 0 to 5 is dropped whole.
        if (one < 0 || one > 5 || two < 0 || two > 5)
            continue;
        // Each pig counts by itself: a pair of 0 and 5 seen 12 times adds 12 to both, and a pair
        // of 2 and 2 seen 3 times adds 6 to position 2.
        counts[std::size_t(one)] += n;
        counts[std::size_t(two)] += n;
    }
    return counts;
}

std::optional<GameRecords::DiceTally> GameRecords::endedGamesDice(QString *error)
{
    bool empty = false;
    if (!open(&empty, error))
        return std::nullopt;
    DiceTally tally;
    if (empty)
        return tally;
    QSqlQuery q(m_file.database());
    q.setForwardOnly(true);
    // The odds a game was played with stand in its state.
    if (!q.exec(u"SELECT id, snapshot FROM games WHERE ended_at IS NOT NULL"_s)) {
        *error = q.lastError().databaseText();
        return std::nullopt;
    }
    // Filled before the landings are read, so that each row below can be put to its game's odds.
    QHash<qint64, bool> easy;
    while (q.next()) {
        const auto snapshot = SnapshotCodec::decode(q.value(1).toByteArray());
        // A game whose state cannot be decoded is counted under the normal odds.
        easy.insert(q.value(0).toLongLong(), snapshot && snapshot->odds == GameState::Odds::Easy);
    }
    // Counts every ended game, even one without a recorded throw.
    tally.games = easy.size();
    if (!q.exec(u"SELECT e.game_id, e.pig_one, e.pig_two, COUNT(*) FROM events e JOIN games g ON g.id = e.game_id"
                " WHERE g.ended_at IS NOT NULL AND e.pig_one IS NOT NULL AND e.pig_two IS NOT NULL"
                " GROUP BY e.game_id, e.pig_one, e.pig_two"_s)) {
        *error = q.lastError().databaseText();
        return std::nullopt;
    }
    while (q.next()) {
        const int one = q.value(1).toInt();
        const int two = q.value(2).toInt();
        const qint64 n = q.value(3).toLongLong();
        if (one < 0 || one > 5 || two < 0 || two > 5)
            continue;
        // An id missing from the hash reads as false and so goes to the normal odds.
        Landings &counts = easy.value(q.value(0).toLongLong()) ? tally.easy : tally.normal;
        counts[std::size_t(one)] += n;
        counts[std::size_t(two)] += n;
    }
    return tally;
}
