/*
 * Builds the game states, journal events and scratch files the store's tests start from, and reads
 * or changes files on disk without going through the store. The static helpers keep no state; only
 * the clock lives in the fixture object, and a test hands its readings to a journal so that times
 * come out the same in each run. The SQL helpers use short-lived connections of their own. The
 * file size limit acts on the whole process, and its destructor puts back what its constructor
 * changed.
 */
#include "storefixture.h"

#include "game/game.h"

#include "store/sqlitejournal.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <csignal>

#include <sys/resource.h>

StoreFixture::StoreFixture()
    : clock(QDateTime(QDate(2026, 12, 24), QTime(20, 0), Qt::UTC))
{}

QString StoreFixture::file(const QString &name) const
{
    return filePath(name);
}

QDateTime StoreFixture::tick()
{
    // Steps before it answers, so the first reading is 20:00:01 and no two readings are equal.
    clock = clock.addSecs(1);
    return clock;
}

GameState StoreFixture::snapshot(GameState::Stage stage)
{
    GameState s;
    s.stage = stage;
    s.players = {QStringLiteral("Hamlet"), QStringLiteral("O'Brien"), QStringLiteral("Truffle")};
    s.totalPlayers = 3;
    if (stage >= GameState::Stage::Odds)
        s.scores = {12, 0, 40};
    if (stage == GameState::Stage::Gameplay) {
        s.fixShown = true;
        s.currentPlayer = 2;
        s.currentName = QStringLiteral("Truffle");
        s.roundCounter = 17;
        s.marker = Game::markerLine(s.roundCounter, s.currentName);
        s.rollTotal = 25;
        s.saved = 40;
        s.lastBankTotal = 12;
        s.pigOne = 2;
        s.pigTwo = 3;
        s.valueOne = 5;
        s.valueTwo = 10;
        s.playState = GameState::PlayState::Rolled;
        s.choice = GameState::Choice::Roll;
        s.wordPlayers = {QStringLiteral("O'Brien")};
    }
    if (stage >= GameState::Stage::Odds)
        s.odds = GameState::Odds::Easy;
    s.alertAmount = QStringLiteral(" 99.5");
    s.delay = 13;
    s.doorPrizeWinners = {QStringLiteral("Truffle")};
    return s;
}

JournalEvent StoreFixture::throwEvent(const QString &player, int pigOne, int pigTwo, qint64 points, qint64 rollTotal)
{
    JournalEvent e;
    e.kind = JournalEvent::Kind::Throw;
    e.player = player;
    e.pigOne = pigOne;
    e.pigTwo = pigTwo;
    e.points = points;
    e.rollTotal = rollTotal;
    return e;
}

JournalEvent StoreFixture::passEvent(const QString &player, qint64 points, qint64 total, bool alert)
{
    JournalEvent e;
    e.kind = JournalEvent::Kind::Pass;
    e.player = player;
    e.points = points;
    e.total = total;
    e.raisedAlert = alert;
    return e;
}

QVariant StoreFixture::scalar(const QString &path, const QString &sql)
{
    QVariant value;
    {
        // The inner block matters: the connection and its query must be gone before
        // removeDatabase, or Qt warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture-scalar"));
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            // A failed open or query, or a result without rows, leaves the value invalid, which
            // toInt() reads as 0.
            if (q.exec(sql) && q.next())
                value = q.value(0);
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture-scalar"));
    return value;
}

bool StoreFixture::runSql(const QString &path, const QStringList &statements)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture-sql"));
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        // Once ok is false the rest are skipped; nothing here undoes the statements that ran
        // before.
        for (const QString &sql : statements)
            ok = ok && q.exec(sql);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture-sql"));
    return ok;
}

QByteArray StoreFixture::hashOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

bool StoreFixture::writeNoise(const QString &path)
{
    QByteArray noise(16384, '\0');
    // Computed from the index alone: byte 0 is 0, and byte 1 is 187, the low eight bits of
    // 2654435761 >> 13 = 324027. An SQLite database starts with the letter S, so this cannot pass
    // for one.
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 2654435761u) >> 13);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(noise) == noise.size();
}

bool StoreFixture::makeGamesFile(const QString &path, const GameState &game)
{
    SqliteJournal journal;
    if (journal.open(path) && journal.beginGame(game))
        return true;
    qWarning("cannot make %s: %s", qPrintable(path), qPrintable(journal.lastError()));
    return false;
}

StoreOptions StoreFixture::options(const QString &path, StoreOptions::OpenGame openGame)
{
    StoreOptions options;
    options.path = path;
    options.openGame = openGame;
    return options;
}

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return;
    m_before = qint64(limit.rlim_cur);
    m_beforeMax = qint64(limit.rlim_max);
    // The write that crosses the limit fails instead of ending the process.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Kept apart from m_held: when setrlimit fails, the signal's handler still has to be put back.
    m_handlerSet = true;
    // Only the soft limit changes, so the old one can be set again without privileges.
    limit.rlim_cur = rlim_t(bytes);
    m_held = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    // Limit first, signal second: the other way round, a write in between could end the process.
    if (m_held) {
        const rlimit before{rlim_t(m_before), rlim_t(m_beforeMax)};
        ::setrlimit(RLIMIT_FSIZE, &before);
    }
    if (m_handlerSet)
        std::signal(SIGXFSZ, m_oldHandler);
}
