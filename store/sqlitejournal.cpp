#include "sqlitejournal.h"

#include "filename.h"
#include "gamesfilereader.h"
#include "journalschema.h"
#include "snapshotcodec.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSysInfo>
#include <QVariant>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// SQLite's primary result codes, as the driver reports them.
enum : int {
    kSqliteBusy = 5,
    kSqliteLocked = 6,
    kSqliteReadOnly = 8,
    kSqliteIoErr = 10,
    kSqliteCorrupt = 11,
    kSqliteFull = 13,
    kSqliteCantOpen = 14,
    kSqliteNotADb = 26,
};

QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// The driver binds a null QString as NULL; an empty name is still a name.
QVariant asName(const QString &text)
{
    return text.isNull() ? QVariant(QString(u""_s)) : QVariant(text);
}

QVariant codeOrNull(int code)
{
    return code < 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(code);
}

} // namespace

struct SqliteJournal::Statements
{
    explicit Statements(const QSqlDatabase &db)
        : begin(db)
        , commit(db)
        , rollback(db)
        , insertEvent(db)
        , endEvent(db)
        , updateGame(db)
        , upsertPlayer(db)
        , updateScore(db)
        , renamePlayer(db)
        , renameWinner(db)
        , renameEvents(db)
        , removePlayer(db)
        , markRemoved(db)
        , bank(db)
        , pigOut(db)
        , pragma(db)
    {}
    bool prepare()
    {
        return begin.prepare(u"BEGIN IMMEDIATE"_s) && commit.prepare(u"COMMIT"_s) && rollback.prepare(u"ROLLBACK"_s)
            && insertEvent.prepare(u"INSERT INTO events (game_id, at, kind, player, pig_one, pig_two, points,"
                                   " roll_total, total, alert, detail) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s)
            && endEvent.prepare(u"UPDATE events SET ended_at = ? WHERE id = ?"_s)
            && updateGame.prepare(u"UPDATE games SET snapshot = ?, rounds = ?, updated_at = ?,"
                                  " last_event = COALESCE(?, last_event), winner = COALESCE(winner, ?)"
                                  " WHERE id = ?"_s)
            && upsertPlayer.prepare(u"INSERT INTO game_players (game_id, name, seat, score) VALUES (?, ?, ?, ?)"
                                    " ON CONFLICT (game_id, name) DO UPDATE SET seat = excluded.seat,"
                                    " score = excluded.score, removed = 0"_s)
            && updateScore.prepare(u"UPDATE game_players SET score = ? WHERE game_id = ? AND name = ?"_s)
            && renamePlayer.prepare(u"UPDATE OR IGNORE game_players SET name = ? WHERE game_id = ? AND name = ?"_s)
            && renameWinner.prepare(u"UPDATE games SET winner = ? WHERE id = ? AND winner = ?"_s)
            && renameEvents.prepare(u"UPDATE events SET player = ? WHERE game_id = ? AND player = ?"_s)
            && removePlayer.prepare(u"DELETE FROM game_players WHERE game_id = ? AND name = ?"_s)
            && markRemoved.prepare(u"UPDATE game_players SET removed = 1 WHERE game_id = ? AND name = ?"_s)
            && bank.prepare(u"UPDATE game_players SET banks = banks + 1, banked = banked + ?,"
                            " best_turn = MAX(best_turn, ?) WHERE game_id = ? AND name = ?"_s)
            && pigOut.prepare(u"UPDATE game_players SET pig_outs = pig_outs + 1 WHERE game_id = ? AND name = ?"_s);
    }

    QSqlQuery begin, commit, rollback, insertEvent, endEvent, updateGame, upsertPlayer, updateScore, renamePlayer,
        renameWinner, renameEvents, removePlayer, markRemoved, bank, pigOut, pragma;
};

SqliteJournal::SqliteJournal()
    : SqliteJournal(Options{})
{}

SqliteJournal::SqliteJournal(Options options)
    : m_options(std::move(options))
{}

SqliteJournal::~SqliteJournal()
{
    close();
}

SqliteJournal::Fault SqliteJournal::classify(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    if (!ok)
        return Fault::WriteFailed;
    switch (code) {
    case kSqliteBusy:
    case kSqliteLocked:
        return Fault::Locked;
    case kSqliteReadOnly:
        return Fault::ReadOnly;
    case kSqliteCorrupt:
    case kSqliteNotADb:
        return Fault::Damaged;
    case kSqliteFull:
        return Fault::DiskFull;
    case kSqliteCantOpen:
        return Fault::CannotOpen;
    case kSqliteIoErr:
    default:
        return Fault::WriteFailed;
    }
}

qint64 SqliteJournal::now() const
{
    return m_options.clock ? m_options.clock().toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

bool SqliteJournal::fail(Fault fault, const QString &message)
{
    m_fault = fault;
    m_error = message;
    return false;
}

QString SqliteJournal::faultText(Fault fault, const QString &file, const QString &why)
{
    switch (fault) {
    case Fault::Locked:
        return u"the games file "_s % file % u" is locked by another program"_s;
    case Fault::ReadOnly:
        return u"the games file "_s % file % u" is read-only"_s;
    case Fault::Damaged:
        return u"the games file "_s % file % u" is damaged or is not a games file"_s;
    case Fault::Foreign:
        return u"the file "_s % file % u" is not a games file"_s;
    case Fault::DiskFull:
        return u"the disk of the games file "_s % file % u" is full"_s;
    case Fault::CannotOpen:
        return u"cannot open the games file "_s % file % u": "_s % why;
    default:
        return u"cannot write the games file "_s % file % u": "_s % why;
    }
}

QString SqliteJournal::newerText(const QString &file, int version)
{
    return u"the games file "_s % file % u" was written by a newer Hogtumble (schema version "_s
        % QString::number(version) % u", this one knows up to "_s % QString::number(JournalSchema::kVersion) % u')';
}

bool SqliteJournal::failSql(const QSqlError &error, const QString &doing)
{
    const Fault fault = classify(error);
    QString message = faultText(fault, FileName::shown(m_path), error.databaseText());
    if (!doing.isEmpty())
        message += u"; "_s % doing;
    return fail(fault, message);
}

namespace {

// The lock beside the file follows the file through symbolic links, so every
// name of it finds the same lock: its folder and its name, of an absolute
// path.
std::pair<QString, QString> lockPlaceOf(const QString &path)
{
    QString real = FileName::canonical(path);
    if (real.isEmpty()) {
        const QString folder = FileName::canonical(FileName::folderOf(path));
        real = (folder.isEmpty() ? FileName::folderOf(path) : folder) % path.sliced(path.lastIndexOf(u'/'));
    }
    const qsizetype slash = real.lastIndexOf(u'/');
    return {real.left(std::max<qsizetype>(slash, 1)), real.sliced(slash + 1) + u".lock"_s};
}

// Far from the bytes SQLite locks (from 1 GiB on), so this lock and SQLite's
// own never meet.
constexpr off_t kHeldByte = 0x7fff0000;

} // namespace

bool SqliteJournal::takeLock()
{
    const QString file = FileName::shown(m_path);
    if (const QString folder = FileName::folderOf(m_path); !FileName::isFolder(folder)) {
        if (!m_options.makeFolder)
            return fail(Fault::CannotOpen, u"the folder of the games file "_s % file % u" does not exist"_s);
        if (!FileName::makeFolders(folder))
            return fail(Fault::CannotOpen, u"cannot make the folder of the games file "_s % file);
    }
    auto [folder, name] = lockPlaceOf(m_path);
    const QString lockShown = FileName::shown(folder % u'/' % name);
    // The lock file is Qt's, which names files by text: a folder whose name
    // is no text is reached through a descriptor of it, and a name that is
    // no text is written as people are shown it. The lock on the file's own
    // bytes below tells the file apart all the same.
    if (!FileName::isText(folder)) {
        m_lockFolder = ::open(FileName::toBytes(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (m_lockFolder < 0)
            return fail(Fault::CannotOpen, u"cannot lock the games file "_s % file);
        folder = u"/proc/self/fd/"_s + QString::number(m_lockFolder);
    }
    const QString lockPath = folder % u'/' % FileName::shown(name);
    m_lock = std::make_unique<QLockFile>(lockPath);
    // Only a holder that no longer runs makes the lock stale, however long a
    // game lasts.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return lockFileItself();
    const QLockFile::LockError error = m_lock->error();
    m_lock.reset();
    if (error == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host, app;
        QLockFile probe(lockPath);
        if (probe.getLockInfo(&pid, &host, &app))
            return fail(Fault::InUse,
                        u"the games file "_s % file % u" is in use by another console (process "_s
                            % QString::number(pid) % u" on "_s % host % u")"_s);
        return fail(Fault::InUse, u"the games file "_s % file % u" is in use by another console"_s);
    }
    if (error == QLockFile::PermissionError)
        return fail(Fault::ReadOnly, u"the games file "_s % file % u" is in a read-only folder"_s);
    // Made and not written, as on a full disk: the lock says nothing of why.
    return fail(Fault::CannotOpen,
                u"cannot lock the games file "_s % file % u": its lock file "_s % lockShown
                    % u" cannot be written; check that its disk has room and that you may write in its folder"_s);
}

bool SqliteJournal::lockFileItself()
{
#if defined(Q_OS_LINUX)
    // A hard link or a bind mount gives the file a name whose lock file is
    // another: a lock on the file's own bytes is found by every name. It is
    // an open-file lock, released by the kernel when a killed console's
    // descriptor goes, and the descriptor stays open until SQLite has closed
    // the file, as closing any descriptor of it would drop SQLite's locks.
    const QByteArray name = FileName::toBytes(m_path);
    m_fileLock = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fileLock < 0) {
        // Read-only: SQLite tells why it cannot be written.
        return true;
    }
    struct flock range = {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = kHeldByte;
    range.l_len = 1;
    if (::fcntl(m_fileLock, F_OFD_SETLK, &range) == 0)
        return true;
    const bool held = errno == EAGAIN || errno == EACCES;
    ::close(m_fileLock);
    m_fileLock = -1;
    // A file system without such locks keeps the lock beside the file alone.
    if (!held)
        return true;
    m_lock.reset();
    return fail(Fault::InUse, u"the games file "_s % FileName::shown(m_path) % u" is in use by another console"_s);
#else
    return true;
#endif
}

QString SqliteJournal::noGameOpenMark(const QString &path)
{
    return FileName::absolute(path) + u".no-game-open"_s;
}

bool SqliteJournal::mayHoldUnendedGame(const QString &path)
{
    return FileName::exists(path) && !FileName::exists(noGameOpenMark(path));
}

void SqliteJournal::markNoGameOpen(bool none)
{
    // Nothing waits for the disk: a mark lost in a crash only has the next
    // start look into the file before its window shows, as it always did.
    const QString mark = noGameOpenMark(m_path);
    if (!none) {
        FileName::remove(mark);
        return;
    }
    // A mark that cannot be made leaves the file looked into first.
    static_cast<void>(FileName::touch(mark));
}

bool SqliteJournal::open(const QString &path)
{
    close();
    m_path = FileName::absolute(path);
    m_fault = Fault::None;
    m_error.clear();
    if (FileName::isFolder(m_path))
        return fail(Fault::CannotOpen,
                    u"cannot open the games file "_s % FileName::shown(m_path) % u": it is a folder"_s);
    if (!takeLock())
        return false;
    m_connection = GamesFileReader::connectionName("hogstore-journal"_L1);
    m_db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
    // By its bytes, whatever the name holds.
    m_db.setDatabaseName(GamesFileReader::uriOf(m_path));
    m_db.setConnectOptions(u"QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT="_s + QString::number(m_options.busyTimeoutMs));
    if (!m_db.open())
        failSql(m_db.lastError(), QString());
    else if (configure() && prepareStatements())
        return true;
    // close() forgets everything; the cause stays.
    const Fault fault = m_fault;
    const QString error = m_error;
    close();
    m_fault = fault;
    m_error = error;
    return false;
}

bool SqliteJournal::configure()
{
    // Whose file it is, before anything is written to it: even switching to
    // WAL would change another program's database.
    QSqlError error;
    const int version = JournalSchema::version(m_db, &error);
    if (error.isValid())
        return failSql(error, QString());
    if (version < 0)
        return fail(Fault::Foreign, faultText(Fault::Foreign, FileName::shown(m_path), QString()));
    if (version > JournalSchema::kVersion)
        return fail(Fault::Newer, newerText(FileName::shown(m_path), version));
    QSqlQuery q(m_db);
    // A file of no pages is new and holds nothing to lose. Made step by step
    // it would wait for the disk six times before the console could start
    // (its switch to WAL through a rollback journal, then the log's first
    // write); instead it is made whole in the file itself, tables and WAL
    // switch alike, without a wait, and then waited for once. A console
    // killed meanwhile leaves SQLite's rollback journal, which takes the file
    // back to empty; once open, everything in it is on the disk.
    const bool fresh =
        version == 0 && m_fileLock >= 0 && q.exec(u"PRAGMA page_count"_s) && q.next() && q.value(0).toLongLong() == 0;
    if (fresh) {
        if (!q.exec(u"PRAGMA synchronous = OFF"_s))
            return failSql(q.lastError(), QString());
    } else {
        if (!q.exec(u"PRAGMA journal_mode = WAL"_s))
            return failSql(q.lastError(), QString());
        // Which console holds the file is told by its lock as well; this
        // row need not wait for the disk, and start-up is what waits on it.
        if (!q.exec(u"PRAGMA synchronous = NORMAL"_s))
            return failSql(q.lastError(), QString());
    }
    if (!q.exec(u"BEGIN IMMEDIATE"_s))
        return failSql(q.lastError(), QString());
    // The version read before WAL still holds: WAL waits for it and cannot
    // be switched on inside this transaction, and no other console writes
    // while the lock file is ours.
    bool ok = JournalSchema::migrate(m_db, version, &error) || failSql(error, QString());
    if (ok) {
        q.prepare(u"INSERT INTO console (id, pid, host, opened_at) VALUES (1, ?, ?, ?) ON CONFLICT (id)"
                  " DO UPDATE SET pid = excluded.pid, host = excluded.host, opened_at = excluded.opened_at"_s);
        q.addBindValue(QCoreApplication::applicationPid());
        q.addBindValue(QSysInfo::machineHostName());
        q.addBindValue(now());
        ok = q.exec() || failSql(q.lastError(), QString());
    }
    ok = ok && (q.exec(u"COMMIT"_s) || failSql(q.lastError(), QString()));
    if (ok && fresh)
        ok = (q.exec(u"PRAGMA journal_mode = WAL"_s) || failSql(q.lastError(), QString())) && syncNewFile();
    ok = ok
        && (q.exec(m_options.syncOutcomes ? u"PRAGMA synchronous = FULL"_s : u"PRAGMA synchronous = NORMAL"_s)
            || failSql(q.lastError(), QString()));
    if (!ok)
        q.exec(u"ROLLBACK"_s);
    return ok;
}

bool SqliteJournal::syncNewFile()
{
    // The file's bytes, and its name in the folder it was made in.
    const QByteArray folder = FileName::toBytes(FileName::folderOf(m_path));
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = ::fdatasync(m_fileLock) == 0 && (dir < 0 || ::fsync(dir) == 0);
    const int why = errno;
    if (dir >= 0)
        ::close(dir);
    if (synced)
        return true;
    const Fault fault = why == ENOSPC ? Fault::DiskFull : Fault::WriteFailed;
    return fail(fault, faultText(fault, FileName::shown(m_path), QString::fromLocal8Bit(std::strerror(why))));
}

bool SqliteJournal::prepareStatements()
{
    auto statements = std::make_unique<Statements>(m_db);
    if (!statements->prepare())
        return failSql(m_db.lastError(), QString());
    m_statements = std::move(statements);
    return true;
}

void SqliteJournal::close()
{
    m_statements.reset();
    if (!m_connection.isEmpty()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
        m_connection.clear();
    }
    if (m_fileLock >= 0) {
        ::close(m_fileLock);
        m_fileLock = -1;
    }
    m_lock.reset();
    if (m_lockFolder >= 0) {
        ::close(m_lockFolder);
        m_lockFolder = -1;
    }
    m_gameId = 0;
    m_startPending = false;
    m_lastEvent = 0;
    m_unkept.clear();
    m_winner.clear();
    m_committed = GameState();
    m_firstRound = 0;
}

std::optional<JournalGame> SqliteJournal::unendedGame()
{
    if (!isOpen())
        return std::nullopt;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(u"SELECT id, started_at, winner, snapshot, last_event, room,"
                " (SELECT at FROM events WHERE events.id = games.last_event) FROM games"
                " WHERE ended_at IS NULL ORDER BY id DESC LIMIT 1"_s)) {
        failSql(q.lastError(), QString());
        return std::nullopt;
    }
    if (!q.next()) {
        markNoGameOpen(true);
        return std::nullopt;
    }
    JournalGame game;
    game.id = q.value(0).toLongLong();
    game.started = QDateTime::fromMSecsSinceEpoch(q.value(1).toLongLong(), Qt::UTC);
    game.winner = q.value(2).toString();
    game.room = q.value(5).toString();
    if (!q.value(6).isNull())
        game.lastPlayed = QDateTime::fromMSecsSinceEpoch(q.value(6).toLongLong(), Qt::UTC);
    const std::optional<GameState> snapshot = SnapshotCodec::decode(q.value(3).toByteArray());
    const QVariant lastEvent = q.value(4);
    if (!snapshot) {
        fail(Fault::Damaged, u"the last game in "_s % FileName::shown(m_path) % u" cannot be read"_s);
        return std::nullopt;
    }
    game.snapshot = *snapshot;
    if (!lastEvent.isNull()) {
        q.prepare(u"SELECT kind, at, player, pig_one, pig_two, points, roll_total, total, alert, detail"
                  " FROM events WHERE id = ? AND ended_at IS NULL"_s);
        q.addBindValue(lastEvent);
        if (!q.exec()) {
            failSql(q.lastError(), QString());
            return std::nullopt;
        }
        if (q.next()) {
            JournalEvent e;
            e.kind = JournalEvent::Kind(q.value(0).toInt());
            e.time = QDateTime::fromMSecsSinceEpoch(q.value(1).toLongLong(), Qt::UTC);
            e.player = q.value(2).toString();
            e.pigOne = q.value(3).isNull() ? -1 : q.value(3).toInt();
            e.pigTwo = q.value(4).isNull() ? -1 : q.value(4).toInt();
            e.points = q.value(5).toLongLong();
            e.rollTotal = q.value(6).toLongLong();
            e.total = q.value(7).toLongLong();
            e.raisedAlert = q.value(8).toInt() != 0;
            e.detail = q.value(9).toString();
            game.unfinished = e;
        }
    }
    return game;
}

bool SqliteJournal::resumeGame(qint64 id)
{
    if (!isOpen())
        return fail(Fault::WriteFailed, u"no games file is open"_s);
    QSqlQuery q(m_db);
    q.prepare(u"SELECT snapshot, winner, rounds FROM games WHERE id = ? AND ended_at IS NULL"_s);
    q.addBindValue(id);
    if (!q.exec())
        return failSql(q.lastError(), QString());
    if (!q.next())
        return fail(Fault::WriteFailed,
                    u"game "_s % QString::number(id) % u" is not open in "_s % FileName::shown(m_path));
    const std::optional<GameState> snapshot = SnapshotCodec::decode(q.value(0).toByteArray());
    if (!snapshot)
        return fail(Fault::Damaged,
                    u"game "_s % QString::number(id) % u" in "_s % FileName::shown(m_path) % u" cannot be read"_s);
    m_gameId = id;
    m_startPending = false;
    m_winner = q.value(1).toString();
    m_committed = *snapshot;
    m_firstRound = snapshot->roundCounter - q.value(2).toLongLong();
    m_lastEvent = 0;
    m_unkept.clear();
    m_error.clear();
    return true;
}

bool SqliteJournal::beginGame(const GameState &start)
{
    if (!isOpen())
        return fail(Fault::WriteFailed, u"no games file is open"_s);
    // Gone before the game is: a start after a crash from here on looks
    // into the file before its window shows, and asks.
    markNoGameOpen(false);
    Statements &st = *m_statements;
    if (!st.begin.exec())
        return failSql(st.begin.lastError(), u"the new game is not kept"_s);
    const qint64 at = now();
    QSqlQuery q(m_db);
    QSqlError error;
    q.prepare(u"UPDATE games SET ended_at = ? WHERE ended_at IS NULL"_s);
    q.addBindValue(at);
    bool ok = q.exec();
    if (ok) {
        q.prepare(u"INSERT INTO games (started_at, updated_at, rounds, snapshot, room) VALUES (?, ?, ?, ?, ?)"_s);
        q.addBindValue(at);
        q.addBindValue(at);
        q.addBindValue(0);
        q.addBindValue(SnapshotCodec::encode(start));
        q.addBindValue(m_room.isEmpty() ? QVariant() : QVariant(m_room));
        ok = q.exec();
    }
    if (!ok)
        error = q.lastError();
    if (ok) {
        m_gameId = q.lastInsertId().toLongLong();
        m_committed = GameState();
        ok = syncPlayers(start, &error);
    }
    if (ok && !st.commit.exec()) {
        ok = false;
        error = st.commit.lastError();
    }
    if (!ok) {
        st.rollback.exec();
        m_gameId = 0;
        m_startPending = true;
        return failSql(error, u"the new game is not kept yet"_s);
    }
    m_startPending = false;
    m_committed = start;
    m_firstRound = start.roundCounter;
    m_winner.clear();
    m_lastEvent = 0;
    m_unkept.clear();
    m_error.clear();
    return true;
}

bool SqliteJournal::endGame(qint64 id)
{
    if (!isOpen())
        return fail(Fault::WriteFailed, u"no games file is open"_s);
    QSqlQuery q(m_db);
    q.prepare(u"UPDATE games SET ended_at = ? WHERE id = ? AND ended_at IS NULL"_s);
    q.addBindValue(now());
    q.addBindValue(id);
    if (!q.exec())
        return failSql(q.lastError(), u"the end of the game is not kept"_s);
    q.prepare(u"SELECT 1 FROM games WHERE ended_at IS NULL LIMIT 1"_s);
    if (q.exec())
        markNoGameOpen(!q.next());
    if (id == m_gameId) {
        m_gameId = 0;
        m_lastEvent = 0;
        m_winner.clear();
        m_unkept.clear();
    }
    m_startPending = false;
    m_error.clear();
    return true;
}

bool SqliteJournal::commitOutcome(const GameState &after, const JournalEvent &event)
{
    return write(after, &event);
}

bool SqliteJournal::saveView(const GameState &after)
{
    return write(after, nullptr);
}

bool SqliteJournal::endAction()
{
    if (m_lastEvent == 0)
        return true;
    Statements &st = *m_statements;
    // A lost end only makes the action look unfinished; it need not wait
    // for the disk. SQLite applies this pragma when it compiles it, so it is
    // never kept prepared.
    if (m_options.syncOutcomes)
        st.pragma.exec(u"PRAGMA synchronous = NORMAL"_s);
    QSqlQuery &q = st.endEvent;
    q.bindValue(0, now());
    q.bindValue(1, m_lastEvent);
    m_lastEvent = 0;
    const bool ok = q.exec();
    if (m_options.syncOutcomes)
        st.pragma.exec(u"PRAGMA synchronous = FULL"_s);
    if (!ok)
        return failSql(q.lastError(), u"the end of this action is not kept"_s);
    m_error.clear();
    return true;
}

bool SqliteJournal::write(const GameState &after, const JournalEvent *event)
{
    if (!isOpen())
        return fail(Fault::WriteFailed, u"no games file is open"_s);
    if (m_gameId == 0) {
        // Before the first REGS there is nothing to keep. A game whose start
        // could not be written begins with the first action that can be.
        if (!m_startPending)
            return true;
        if (!beginGame(after))
            return false;
    }
    Statements &st = *m_statements;
    if (!st.begin.exec())
        return failSql(st.begin.lastError(), u"this action is not kept"_s);
    QSqlError error;
    bool ok = true;
    QVariant eventId(QMetaType(QMetaType::LongLong));
    const qint64 at = now();
    // The actions not kept before come first, under the names they were
    // played by, each ended: their lines went out long ago.
    QString raiser;
    for (const JournalEvent &unkept : m_unkept) {
        QVariant id;
        ok = ok && insertEvent(unkept, at, &id, &error) && applyEvent(unkept, &error);
        if (ok) {
            QSqlQuery &q = st.endEvent;
            q.bindValue(0, at);
            q.bindValue(1, id);
            ok = q.exec();
            if (!ok)
                error = q.lastError();
        }
        if (unkept.raisedAlert && raiser.isEmpty())
            raiser = unkept.player;
    }
    if (event) {
        ok = ok && insertEvent(*event, at, &eventId, &error);
        if (event->raisedAlert && raiser.isEmpty())
            raiser = event->player;
    }
    // Kept once the transaction is.
    QString winner = m_winner;
    ok = ok && syncPlayers(after, &error, &winner);
    ok = ok && (!event || applyEvent(*event, &error));
    if (ok) {
        QSqlQuery &q = st.updateGame;
        q.bindValue(0, SnapshotCodec::encode(after));
        q.bindValue(1, std::max<qint64>(0, after.roundCounter - m_firstRound));
        q.bindValue(2, at);
        q.bindValue(3, eventId);
        q.bindValue(4, raiser.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : asName(raiser));
        q.bindValue(5, m_gameId);
        ok = q.exec();
        if (!ok)
            error = q.lastError();
    }
    if (ok && !st.commit.exec()) {
        ok = false;
        error = st.commit.lastError();
    }
    if (!ok) {
        st.rollback.exec();
        if (event)
            m_unkept.push_back(*event);
        return failSql(error, u"this action is not kept"_s);
    }
    m_committed = after;
    m_winner = winner;
    m_unkept.clear();
    if (event)
        m_lastEvent = eventId.toLongLong();
    if (!raiser.isEmpty() && m_winner.isEmpty())
        m_winner = raiser;
    m_error.clear();
    return true;
}

bool SqliteJournal::syncPlayers(const GameState &after, QSqlError *error, QString *winner)
{
    Statements &st = *m_statements;
    const GameState &before = m_committed;
    if (after.players != before.players) {
        // Once registration has closed a seat changes its name only when its
        // player changes nick: the row goes with the player, so the record
        // stays one and nobody is marked removed for a rename. A name that
        // already has a row here (someone removed earlier) is left alone.
        if (after.stage > GameState::Stage::Registration && after.players.size() == before.players.size()) {
            QSqlQuery &q = st.renamePlayer;
            for (qsizetype i = 0; i < after.players.size(); ++i) {
                const QString &from = before.players.at(i);
                const QString &to = after.players.at(i);
                if (from == to || after.players.contains(from) || before.players.contains(to))
                    continue;
                // The win and the turns played go with the row: the history
                // names the winner as the scores do, the statistics count
                // it, and the course is one player's from the first turn.
                bool moved = false;
                for (QSqlQuery *rename : {&q, &st.renameWinner, &st.renameEvents}) {
                    // A name that holds a row already (someone removed
                    // earlier) keeps its own turns.
                    if (rename == &st.renameEvents && !moved)
                        continue;
                    rename->bindValue(0, asName(to));
                    rename->bindValue(1, m_gameId);
                    rename->bindValue(2, asName(from));
                    if (!rename->exec()) {
                        *error = rename->lastError();
                        return false;
                    }
                    // SQLite counts the changes of the connection's latest
                    // statement: read at once.
                    if (rename == &q)
                        moved = q.numRowsAffected() > 0;
                }
                if (winner && *winner == from)
                    *winner = to;
            }
        }
        for (const QString &name : before.players) {
            if (after.players.contains(name))
                continue;
            // A name that left during registration never played; one removed
            // later played and keeps its record.
            QSqlQuery &q = after.stage <= GameState::Stage::Registration ? st.removePlayer : st.markRemoved;
            q.bindValue(0, m_gameId);
            q.bindValue(1, asName(name));
            if (!q.exec()) {
                *error = q.lastError();
                return false;
            }
        }
        QSqlQuery &q = st.upsertPlayer;
        for (qsizetype i = 0; i < after.players.size(); ++i) {
            q.bindValue(0, m_gameId);
            q.bindValue(1, asName(after.players.at(i)));
            q.bindValue(2, i);
            q.bindValue(3, after.scoreAt(i));
            if (!q.exec()) {
                *error = q.lastError();
                return false;
            }
        }
        return true;
    }
    QSqlQuery &q = st.updateScore;
    for (qsizetype i = 0; i < after.players.size(); ++i) {
        const qint64 score = after.scoreAt(i);
        if (score == before.scoreAt(i))
            continue;
        q.bindValue(0, score);
        q.bindValue(1, m_gameId);
        q.bindValue(2, asName(after.players.at(i)));
        if (!q.exec()) {
            *error = q.lastError();
            return false;
        }
    }
    return true;
}

bool SqliteJournal::insertEvent(const JournalEvent &event, qint64 at, QVariant *id, QSqlError *error)
{
    QSqlQuery &q = m_statements->insertEvent;
    q.bindValue(0, m_gameId);
    q.bindValue(1, event.time.isValid() ? event.time.toMSecsSinceEpoch() : at);
    q.bindValue(2, int(event.kind));
    q.bindValue(3, textOrNull(event.player));
    q.bindValue(4, codeOrNull(event.pigOne));
    q.bindValue(5, codeOrNull(event.pigTwo));
    q.bindValue(6, event.points);
    q.bindValue(7, event.rollTotal);
    q.bindValue(8, event.total);
    q.bindValue(9, event.raisedAlert ? QVariant(1) : QVariant(QMetaType(QMetaType::Int)));
    q.bindValue(10, textOrNull(event.detail));
    if (!q.exec()) {
        *error = q.lastError();
        return false;
    }
    *id = q.lastInsertId();
    return true;
}

bool SqliteJournal::applyEvent(const JournalEvent &event, QSqlError *error)
{
    QSqlQuery *q = nullptr;
    if (event.kind == JournalEvent::Kind::Pass) {
        q = &m_statements->bank;
        q->bindValue(0, event.points);
        q->bindValue(1, event.points);
        q->bindValue(2, m_gameId);
        q->bindValue(3, asName(event.player));
    } else if (event.kind == JournalEvent::Kind::PigOut) {
        q = &m_statements->pigOut;
        q->bindValue(0, m_gameId);
        q->bindValue(1, asName(event.player));
    } else {
        return true;
    }
    if (q->exec())
        return true;
    *error = q->lastError();
    return false;
}
