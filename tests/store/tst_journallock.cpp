/*
 * Lets a second process hold or write the games file while the test plays the other console. The
 * helper process is started with a mode and a path, says on its standard output how far it has
 * come, and is then released or killed at a chosen point. Afterwards the test opens the same file
 * itself and checks that the lock can be taken and that snapshot, player rows and events agree.
 * Reading the helper's lines is what sets the order between the two processes, and each wait has a
 * time limit.
 */
#include "store/sqlitejournal.h"
#include "storefixture.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Another console as a real process: the file is held by one console at a
// time, and whatever kills the holder, the file adds up afterwards.
class TestJournalLock : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void secondConsoleIsRefused();
    void lockOfAKilledConsoleIsTakenOver();
    void killedWhileWritingLosesNothingCommitted();

private:
    // Starts the holder and waits for its "ready" line; the pid it reports.
    qint64 startHolder(QProcess &process, const QString &mode, const QString &path);
    // Reads the holder's lines until the given one, within a bounded time.
    bool readUntil(QProcess &process, const QByteArray &line);

    std::unique_ptr<StoreFixture> m_fx;
};

void TestJournalLock::init()
{
    m_fx = std::make_unique<StoreFixture>();
}

void TestJournalLock::cleanup()
{
    m_fx.reset();
}

// Returns 0 when the process does not start, ends early, stays silent or says something else
// first; callers therefore check for a pid above 0.
qint64 TestJournalLock::startHolder(QProcess &process, const QString &mode, const QString &path)
{
    process.setProgram(QString::fromLocal8Bit(JOURNALHOLDER));
    process.setArguments({mode, path});
    // The holder's error output goes straight to the test's own, while its standard output stays
    // separate to be read line by line.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start();
    if (!process.waitForStarted(10000))
        return 0;
    const QDeadlineTimer deadline(10000);
    // Data may arrive in pieces, so one wait is not enough: the loop goes on until a whole line is
    // there, the process ends or the time is up.
    while (!process.canReadLine() && !deadline.hasExpired() && process.state() == QProcess::Running)
        process.waitForReadyRead(int(deadline.remainingTime()));
    const QByteArray line = process.readLine().trimmed();
    if (!line.startsWith("ready "))
        return 0;
    // Skips the six characters of "ready ", so "ready 4711" gives 4711. Text that is no number
    // gives 0, which counts as failure.
    return line.mid(6).toLongLong();
}

// Lines before the wanted one are read and dropped. One deadline covers the whole search, so a
// holder that keeps talking without saying the line cannot prolong it.
bool TestJournalLock::readUntil(QProcess &process, const QByteArray &wanted)
{
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        // Lines already received are used up before the state is looked at, so the wanted line
        // still counts if the process has ended since.
        while (process.canReadLine()) {
            if (process.readLine().trimmed() == wanted)
                return true;
        }
        if (process.state() != QProcess::Running)
            return false;
        process.waitForReadyRead(int(deadline.remainingTime()));
    }
    return false;
}

void TestJournalLock::secondConsoleIsRefused()
{
    QProcess holder;
    const qint64 pid = startHolder(holder, u"hold"_s, m_fx->file());
    QVERIFY(pid > 0);
    {
        SqliteJournal journal;
        QVERIFY(!journal.open(m_fx->file()));
        QCOMPARE(journal.fault(), SqliteJournal::Fault::InUse);
        QVERIFY2(journal.lastError().contains(u"in use by another console (process "_s % QString::number(pid)),
                 qPrintable(journal.lastError()));
        QVERIFY(!journal.lastError().contains(u'\n'));
        QVERIFY(!journal.isPersistent());
        QVERIFY(!journal.unendedGame());
    }
    // The end of its input is the holder's sign to finish by itself; the exit code 0 tells this
    // orderly end from a crash.
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(10000));
    QCOMPARE(holder.exitCode(), 0);
    // Released, the file and the game left open are there to be taken over.
    SqliteJournal journal;
    QVERIFY2(journal.open(m_fx->file()), qPrintable(journal.lastError()));
    const std::optional<JournalGame> game = journal.unendedGame();
    QVERIFY(game);
    QCOMPARE(game->snapshot.players, QStringList{u"Held"_s});
}

void TestJournalLock::lockOfAKilledConsoleIsTakenOver()
{
    QProcess holder;
    QVERIFY(startHolder(holder, u"hold"_s, m_fx->file()) > 0);
    // A kill leaves the holder no chance to tidy up. The check for the lock file below proves that
    // the open really meets a leftover lock.
    holder.kill();
    QVERIFY(holder.waitForFinished(10000));
    QVERIFY(QFile::exists(m_fx->file() + u".lock"_s));
    SqliteJournal journal;
    QVERIFY2(journal.open(m_fx->file()), qPrintable(journal.lastError()));
    const std::optional<JournalGame> game = journal.unendedGame();
    QVERIFY(game);
    QVERIFY(journal.resumeGame(game->id));
}

void TestJournalLock::killedWhileWritingLosesNothingCommitted()
{
    // A fixed seed repeats the same kill points in each run, and a failure message names seed and
    // point.
    const quint32 seed = 20261224;
    QRandomGenerator random(seed);
    for (int point = 0; point < 100; ++point) {
        const QString path = m_fx->file(u"kill-%1.sqlite"_s.arg(point));
        // The upper bound is not included, so k runs from 1 to 299.
        const qint64 k = random.bounded(1, 300);
        const bool afterEnd = random.bounded(2) == 1;
        // For k = 17 this is "c 17" or "e 17": the kill comes once the 17th action is reported
        // committed, or once it is reported ended.
        const QByteArray line = (afterEnd ? "e " : "c ") + QByteArray::number(k);
        QProcess writer;
        QVERIFY(startHolder(writer, u"write"_s, path) > 0);
        QVERIFY2(readUntil(writer, line), line.constData());
        writer.kill();
        QVERIFY(writer.waitForFinished(10000));

        const QByteArray where =
            "seed " + QByteArray::number(seed) + ", kill point " + QByteArray::number(point) + " after '" + line + "'";
        SqliteJournal journal;
        QVERIFY2(journal.open(path), qPrintable(journal.lastError()));
        const std::optional<JournalGame> game = journal.unendedGame();
        QVERIFY2(game, where.constData());
        const qint64 round = game->snapshot.roundCounter;
        // The writer runs on between printing the line and being killed, so the file may hold more
        // than k rounds but never fewer.
        QVERIFY2(round >= k, where.constData());
        QSqlQuery q(journal.database());
        QVERIFY(q.exec(u"SELECT COUNT(*), COUNT(ended_at), MAX(id) FROM events"_s) && q.next());
        QVERIFY2(q.value(0).toLongLong() == round, where.constData());
        // COUNT(ended_at) passes over NULL, so the difference is the number of actions not ended.
        // With 17 events and 16 ended it is 1, and the game must report an unfinished action.
        const qint64 unended = q.value(0).toLongLong() - q.value(1).toLongLong();
        QVERIFY2(unended <= 1, where.constData());
        QVERIFY2(game->unfinished.has_value() == (unended == 1), where.constData());
        // Only certain when nothing was committed after the k-th round; a later action may rightly
        // be open.
        if (afterEnd && round == k)
            QVERIFY2(!game->unfinished, where.constData());
        // Every bank is there exactly once: in the snapshot, the player rows
        // and the events alike.
        QVERIFY(q.exec(u"SELECT p.name, p.score, p.banked, (SELECT COALESCE(SUM(points), 0) FROM events e"
                       " WHERE e.player = p.name) FROM game_players p ORDER BY p.seat"_s));
        // The query sorts by seat, so the n-th row belongs to the n-th score of the snapshot. A
        // bank lost or doubled in just one of the places breaks the equality.
        for (qsizetype seat = 0; seat < 3; ++seat) {
            QVERIFY(q.next());
            const qint64 score = game->snapshot.scores.at(seat);
            QVERIFY2(q.value(1).toLongLong() == score && q.value(2).toLongLong() == score
                         && q.value(3).toLongLong() == score,
                     where.constData());
        }
    }
}

QTEST_GUILESS_MAIN(TestJournalLock)
#include "tst_journallock.moc"
