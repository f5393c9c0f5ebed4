/*
 * Puts a games file into each state in which it cannot be used and checks that play goes on
 * regardless. Three of the tests work on a table row or an action that meets a fault, then compare
 * the reported fault and its message with what the file holds afterwards. A file that cannot be
 * opened must yield a working journal in memory, with the file byte for byte unchanged. A disk
 * that fills during play must cost nothing for good: the struck action is written along with the
 * next one that fits. Both full-disk tests imitate the disk by capping the number of pages SQLite
 * may use.
 */
#include "store/journalopener.h"
#include "store/journalschema.h"
#include "store/memoryjournal.h"
#include "store/sqlitejournal.h"
#include "storefixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTest>

#include <memory>
#include <optional>

#include <unistd.h>

using namespace Qt::StringLiterals;
using Fault = SqliteJournal::Fault;

namespace {

// Permissions do not stop root; the read-only cases run as nobody for the
// while they open the file.
class AsUnprivileged
{
public:
    AsUnprivileged()
    {
        // The group is given up first, because a process whose effective user is no longer root
        // may not switch to a foreign group. For a user other than root the first test already
        // fails, nothing is changed and m_switched stays false, so the destructor has nothing to
        // undo.
        if (geteuid() == 0 && setegid(65534) == 0 && seteuid(65534) == 0)
            m_switched = true;
    }
    ~AsUnprivileged()
    {
        // The reverse order of the constructor: the effective user comes back first, as that is
        // what permits the change of the group. Only the effective ids were changed, so the saved
        // user id is still root's and seteuid(0) is allowed. A failure ends the whole run, since
        // later tests would otherwise go on with the wrong rights.
        if (m_switched && (seteuid(0) != 0 || setegid(0) != 0))
            qFatal("cannot return to root");
    }
    // A copy would switch the ids back in its own destructor, while the original is still in scope
    // and counts on being unprivileged.
    AsUnprivileged(const AsUnprivileged &) = delete;
    AsUnprivileged &operator=(const AsUnprivileged &) = delete;

private:
    // Set when both ids were changed; the destructor acts on nothing else.
    bool m_switched = false;
};

} // namespace

class TestJournalFaults : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void faultFallsBackToMemory_data();
    void faultFallsBackToMemory();
    void fileHeldByAnotherConnection_data();
    void fileHeldByAnotherConnection();
    void fullDiskKeepsThatActionOnceThereIsRoom();
    void fullDiskAtTheStartBeginsWithTheNextAction();

private:
    // Made anew by init() for each test function and each data row, so no row finds files or
    // rights left by another.
    std::unique_ptr<StoreFixture> m_fx;
};

void TestJournalFaults::init()
{
    m_fx = std::make_unique<StoreFixture>();
    // The unprivileged opener must reach the test's folder.
    QFile::setPermissions(m_fx->path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                              | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

void TestJournalFaults::cleanup()
{
    m_fx.reset();
}

// The setup text selects a branch in faultFallsBackToMemory() and has to match it letter for
// letter. The message is a fragment that the reported problem must contain, not the whole of it.
void TestJournalFaults::faultFallsBackToMemory_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("folder cannot be made")
        << "parent is a file" << int(Fault::CannotOpen) << "cannot make the folder of the games file";
    // Only the default location's folders are made: a mistyped path is told.
    QTest::newRow("folder missing") << "missing folder" << int(Fault::CannotOpen)
                                    << "/data/typo/games.sqlite does not exist";
    QTest::newRow("a folder") << "folder" << int(Fault::CannotOpen) << "it is a folder";
    QTest::newRow("read-only file") << "read-only file" << int(Fault::ReadOnly) << "is read-only";
    QTest::newRow("read-only folder, no file")
        << "read-only folder" << int(Fault::ReadOnly) << "is in a read-only folder";
    QTest::newRow("read-only folder with a file")
        << "read-only folder with file" << int(Fault::ReadOnly) << "is in a read-only folder";
    QTest::newRow("random bytes") << "random bytes" << int(Fault::Damaged) << "is damaged or is not a games file";
    QTest::newRow("another program's database") << "other database" << int(Fault::Foreign) << "is not a games file";
    QTest::newRow("another program's database with a schema_version table")
        << "other schema_version" << int(Fault::Foreign) << "is not a games file";
    QTest::newRow("an empty database of another program")
        << "other empty database" << int(Fault::Foreign) << "is not a games file";
    QTest::newRow("a games file's tables under another program's id")
        << "other id" << int(Fault::Foreign) << "is not a games file";
    // The version one above the known one is the closest that must be refused. Were kVersion 2,
    // the row would store 3 and expect "schema version 3, this one knows up to 2".
    QTest::newRow("schema from a newer version")
        << "newer schema" << int(Fault::Newer)
        << QString("was written by a newer Hogtumble (schema version %1, this one knows up to %2)")
               .arg(JournalSchema::kVersion + 1)
               .arg(JournalSchema::kVersion);
    // A full disk takes no lock file: where it is to go is said, and what
    // to look at, not only that the file could not be locked.
    QTest::newRow("its lock file cannot be written")
        << "lock unwritable" << int(Fault::CannotOpen)
        << "cannot lock the games file {data}/games.sqlite: its lock file {data}/games.sqlite.lock cannot be "
           "written; check that its disk has room and that you may write in its folder";
    // The holder of this row lives in the test's own process, so the process named in the message
    // is this one. The + binds tighter than <<, so the number is joined to the text before the row
    // takes it.
    QTest::newRow("in use by another console")
        << "other console" << int(Fault::InUse) << "is in use by another console (process " + QString::number(getpid());
}

// Runs in four steps: bring the path into the state the row asks for, take the file's hash, open
// without root's rights, then compare. Whatever changes the file has to happen before the hash is
// taken.
void TestJournalFaults::faultFallsBackToMemory()
{
    QFETCH(QString, setup);
    QFETCH(int, fault);
    QFETCH(QString, message);
    QString path = m_fx->file(u"data/games.sqlite"_s);
    QVERIFY(QDir().mkpath(m_fx->file(u"data"_s)));
    // Meant for files, so it has no execute right; a folder needs that right added before anything
    // in it can be reached.
    const QFileDevice::Permissions all =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther | QFileDevice::WriteOther;
    QVERIFY(QFile::setPermissions(m_fx->file(u"data"_s), all | QFileDevice::ExeOwner | QFileDevice::ExeOther));
    // Meant for the folder: it can be listed and entered, but no file can be made in it, neither a
    // database nor a lock file.
    const QFileDevice::Permissions readOnly =
        QFileDevice::ReadOwner | QFileDevice::ReadOther | QFileDevice::ExeOwner | QFileDevice::ExeOther;
    // Declared out here so that the other console's journal, and with it the hold on the file,
    // lasts through the open below.
    std::unique_ptr<SqliteJournal> holder;
    SqliteJournal::Options options;
    if (setup == "parent is a file") {
        QFile f(m_fx->file(u"plain"_s));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The parent of this path is the plain file just made, so no folder can be made there even
        // though makeFolder asks for it.
        path = m_fx->file(u"plain/games.sqlite"_s);
        // As for the default location, whose folders are made.
        options.makeFolder = true;
    } else if (setup == "missing folder") {
        path = m_fx->file(u"data/typo/games.sqlite"_s);
    } else if (setup == "folder") {
        path = m_fx->file(u"data"_s);
    } else if (setup == "read-only file") {
        QVERIFY(StoreFixture::makeGamesFile(path));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadOther));
        // The folder stays writable, so that the fault reported can only come from the file's own
        // rights.
        QFile::setPermissions(m_fx->file(u"data"_s), readOnly | QFileDevice::WriteOwner | QFileDevice::WriteOther);
    } else if (setup == "read-only folder") {
        QVERIFY(QFile::setPermissions(m_fx->file(u"data"_s), readOnly));
    } else if (setup == "read-only folder with file") {
        // The file has to be made before the folder loses its write right; the other way round
        // there would be nothing to open.
        QVERIFY(StoreFixture::makeGamesFile(path));
        QVERIFY(QFile::setPermissions(m_fx->file(u"data"_s), readOnly));
    } else if (setup == "random bytes") {
        QVERIFY(StoreFixture::writeNoise(path));
    } else if (setup == "other database") {
        QVERIFY(StoreFixture::runSql(
            path, {u"CREATE TABLE recipes (name TEXT)"_s, u"INSERT INTO recipes VALUES ('stew')"_s}));
    } else if (setup == "other schema_version") {
        QVERIFY(
            StoreFixture::runSql(path,
                                 {u"CREATE TABLE schema_version (version INTEGER NOT NULL)"_s,
                                  u"INSERT INTO schema_version VALUES (1)"_s, u"CREATE TABLE notes (text TEXT)"_s}));
    } else if (setup == "other empty database") {
        // Setting the two numbers writes a database header but no table. The file thus looks empty
        // by its tables, and only the foreign id tells that it belongs to someone else.
        QVERIFY(StoreFixture::runSql(path, {u"PRAGMA application_id = 12345"_s, u"PRAGMA user_version = 7"_s}));
    } else if (setup == "other id") {
        QVERIFY(StoreFixture::makeGamesFile(path));
        // All the tables of a games file are there and only the id differs, so the id has to
        // outweigh the tables.
        QVERIFY(StoreFixture::runSql(path, {u"PRAGMA application_id = 12345"_s}));
    } else if (setup == "newer schema") {
        QVERIFY(StoreFixture::makeGamesFile(path));
        QVERIFY(StoreFixture::runSql(
            path, {u"UPDATE schema_version SET version = "_s + QString::number(JournalSchema::kVersion + 1)}));
    } else if (setup == "other console") {
        holder = std::make_unique<SqliteJournal>();
        QVERIFY(holder->open(path));
    }
    // Files made above may belong to root, and the unprivileged opener must fail for the row's
    // reason, not for lack of rights to the file. The read-only file is left out because its
    // rights are the very thing it tests. Folders and paths that do not exist are passed over by
    // isFile().
    if (QFileInfo(path).isFile() && setup != "read-only file")
        QVERIFY(QFile::setPermissions(path, all));
    // Taken after the last change made by the setup, so a difference later on can only come from
    // opening or playing.
    const QByteArray before = StoreFixture::hashOf(path);

    JournalOpener::Opened opened;
    {
        // The inner scope gives up root's rights for the open alone; the checks after it run with
        // the rights the test began with. The limit is declared after the guard and therefore
        // lifted before the ids return.
        AsUnprivileged guard;
        std::optional<FileSizeLimit> full;
        if (setup == "lock unwritable") {
            // Set just before the open, as the setup above still had to write its files. The check
            // that the limit is held keeps the row from running without it.
            full.emplace(0);
            QVERIFY(full->held());
        }
        opened = JournalOpener::open(path, options);
    }
    // A failed open must still hand back a journal; the fault and the problem text travel beside
    // it.
    QVERIFY(opened.journal);
    QCOMPARE(int(opened.fault), fault);
    // The fixture's folder is known only at run time, so the rows write {data} for it. Messages
    // without the mark stay as they are.
    message.replace(u"{data}"_s, m_fx->file(u"data"_s));
    QVERIFY2(opened.problem.contains(message), qPrintable(opened.problem));
    QVERIFY2(opened.problem.endsWith(u"; this game is kept in memory only"_s), qPrintable(opened.problem));
    QVERIFY(!opened.problem.contains(u'\n'));
    // The game goes on in memory, and the file is as it was.
    QVERIFY(!opened.journal->isPersistent());
    // The replacement must take a start and an outcome like the file would, not merely exist.
    QVERIFY(opened.journal->beginGame(StoreFixture::snapshot(GameState::Stage::Registration)));
    QVERIFY(opened.journal->commitOutcome(StoreFixture::snapshot(), StoreFixture::passEvent(u"Ada"_s, 1, 1)));
    QCOMPARE(StoreFixture::hashOf(path), before);
    // Not even SQLite's files beside it.
    if (setup.startsWith(u"other "_s) && setup != u"other console"_s) {
        // The row with the other console is left out of this check: its holder has the file open
        // and may rightly have such files beside it.
        QVERIFY(!QFile::exists(path + u"-wal"_s));
        QVERIFY(!QFile::exists(path + u"-shm"_s));
    }
    // Checked after every row, though only "missing folder" names this path: without makeFolder a
    // mistyped folder must not come into being.
    QVERIFY(!QFileInfo::exists(m_fx->file(u"data/typo"_s)));
    // The owner may write in the folder again, without which the files in it could not be deleted.
    QFile::setPermissions(m_fx->file(u"data"_s), readOnly | QFileDevice::WriteOwner);
}

void TestJournalFaults::fileHeldByAnotherConnection_data()
{
    QTest::addColumn<bool>("ours");
    QTest::newRow("a games file") << true;
    QTest::newRow("a new file of another program") << false;
}

// A real second connection holds the write lock; the console waits its busy
// timeout and plays on in memory.
void TestJournalFaults::fileHeldByAnotherConnection()
{
    QFETCH(bool, ours);
    const QString path = m_fx->file();
    if (ours)
        QVERIFY(StoreFixture::makeGamesFile(path));
    {
        // The connection and its query live in this inner scope because removeDatabase() may only
        // be called once no object uses the connection any longer.
        QSqlDatabase other = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other"_s);
        other.setDatabaseName(path);
        QVERIFY(other.open());
        QSqlQuery q(other);
        // EXCLUSIVE takes the lock at once; a plain BEGIN would wait for the first statement and
        // leave the file free until then.
        QVERIFY(q.exec(u"BEGIN EXCLUSIVE"_s));
        // The table is created inside the open transaction and never committed. The file is
        // therefore still empty to others, and after the rollback it is as good as new.
        if (!ours)
            QVERIFY(q.exec(u"CREATE TABLE t (x)"_s));

        SqliteJournal::Options options;
        // Long enough to go through the waiting, short enough not to hold up the test for the
        // default time.
        options.busyTimeoutMs = 50;
        const JournalOpener::Opened opened = JournalOpener::open(path, options);
        QCOMPARE(opened.fault, Fault::Locked);
        QVERIFY2(opened.problem.contains(u"is locked by another program"_s), qPrintable(opened.problem));
        QVERIFY(!opened.journal->isPersistent());
        QVERIFY(q.exec(u"ROLLBACK"_s));
    }
    QSqlDatabase::removeDatabase(u"other"_s);
    // Released, the file opens.
    SqliteJournal journal;
    QVERIFY2(journal.open(path), qPrintable(journal.lastError()));
    // makeGamesFile() leaves a game open, so the first row finds one. In the second row the
    // rollback undid the foreign table, the journal makes a new games file there, and no game is
    // found.
    QCOMPARE(bool(journal.unendedGame()), ours);
}

// Plays until the capped file takes no more, then lifts the cap and checks that the struck action
// and the next one are both there. With kept = 3, the fourth action fails and the fifth succeeds,
// so the file ends with 5 events, 5 rounds and a score of 25.
void TestJournalFaults::fullDiskKeepsThatActionOnceThereIsRoom()
{
    SqliteJournal journal;
    QVERIFY(journal.open(m_fx->file()));
    GameState s = StoreFixture::snapshot();
    s.players = {u"Ada"_s, u"Bo"_s};
    s.scores = {0, 0};
    // The game's rounds count from its start: this one starts the run.
    s.roundCounter = 0;
    QVERIFY(journal.beginGame(s));
    QSqlQuery q(journal.database());
    QVERIFY(q.exec(u"PRAGMA page_count"_s) && q.next());
    // Caps the file at its present size, so writes succeed while its pages have space left and
    // fail as soon as one more is needed. The cap belongs to the connection, not to the file, so
    // it must be set through the journal's own database.
    QVERIFY(q.exec(u"PRAGMA max_page_count = "_s + q.value(0).toString()));

    JournalEvent pass = StoreFixture::passEvent(u"Ada"_s, 5, 0);
    pass.detail = QString(400, u'x'); // fills the pages sooner
    int kept = 0;
    // Each pass adds 5 points and one round, so the state at step i has i + 1 rounds and 5 * (i +
    // 1) points. The bound only keeps the loop from running on if the cap does not take hold.
    for (int i = 0; i < 10000; ++i) {
        s.roundCounter = i + 1;
        s.scores[0] += 5;
        pass.total = s.scores.at(0);
        if (!journal.commitOutcome(s, pass))
            break;
        QVERIFY(journal.endAction());
        ++kept;
    }
    QVERIFY(kept < 10000);
    QCOMPARE(journal.fault(), Fault::DiskFull);
    QVERIFY2(journal.lastError().contains(u"is full; this action is not kept"_s), qPrintable(journal.lastError()));
    QVERIFY(!journal.lastError().contains(u'\n'));
    // The state in s is already one round ahead of the file here: the failed commit must have left
    // no part of itself behind.
    QCOMPARE(StoreFixture::scalar(m_fx->file(), u"SELECT rounds FROM games"_s).toInt(), kept);

    // Room again: the next action is kept with the state as it stands, and
    // the action the full disk struck is kept before it, ended, so the
    // record adds up to the score.
    QVERIFY(q.exec(u"PRAGMA max_page_count = 1000000"_s));
    // Counts on from the struck action's state, not from the last one kept, just as a console
    // would that played on.
    s.roundCounter += 1;
    s.scores[0] += 5;
    pass.total = s.scores.at(0);
    QVERIFY2(journal.commitOutcome(s, pass), qPrintable(journal.lastError()));
    QVERIFY(journal.lastError().isEmpty());
    QVERIFY(journal.endAction());
    QCOMPARE(StoreFixture::scalar(m_fx->file(), u"SELECT COUNT(*) FROM events"_s).toInt(), kept + 2);
    QCOMPARE(StoreFixture::scalar(m_fx->file(), u"SELECT COUNT(*) FROM events WHERE ended_at IS NULL"_s).toInt(), 0);
    QCOMPARE(StoreFixture::scalar(m_fx->file(), u"SELECT rounds FROM games"_s).toInt(), kept + 2);
    QCOMPARE(StoreFixture::scalar(m_fx->file(), u"SELECT score FROM game_players WHERE name = 'Ada'"_s).toInt(),
             5 * (kept + 2));
    // The sum of the banks has to match the score too; were the struck pass missing from the
    // records, it would fall 5 short.
    QCOMPARE(StoreFixture::scalar(m_fx->file(), u"SELECT banked FROM game_players WHERE name = 'Ada'"_s).toInt(),
             5 * (kept + 2));
    QCOMPARE(StoreFixture::scalar(m_fx->file(), u"SELECT banks FROM game_players WHERE name = 'Ada'"_s).toInt(),
             kept + 2);
    const std::optional<JournalGame> game = journal.unendedGame();
    QVERIFY(game);
    QCOMPARE(game->snapshot, s);
}

void TestJournalFaults::fullDiskAtTheStartBeginsWithTheNextAction()
{
    SqliteJournal journal;
    QVERIFY(journal.open(m_fx->file()));
    QSqlQuery q(journal.database());
    QVERIFY(q.exec(u"PRAGMA page_count"_s) && q.next());
    QVERIFY(q.exec(u"PRAGMA max_page_count = "_s + q.value(0).toString()));
    // A roster larger than a page: the start needs pages the disk no longer has.
    GameState s = StoreFixture::snapshot(GameState::Stage::Registration);
    // The number is padded to three digits, as in "Registrant number 007", so the names are all
    // different and 21 characters long. 400 of them come to 8,400 characters.
    for (int i = 0; i < 400; ++i)
        s.players.append(u"Registrant number %1"_s.arg(i, 3, 10, QLatin1Char('0')));
    QVERIFY(!journal.beginGame(s));
    QCOMPARE(journal.fault(), Fault::DiskFull);
    QVERIFY(!journal.hasGame());
    QCOMPARE(StoreFixture::scalar(m_fx->file(), u"SELECT COUNT(*) FROM games"_s).toInt(), 0);

    QVERIFY(q.exec(u"PRAGMA max_page_count = 1000000"_s));
    // The failed start is made up by this commit: the game, its 400 player rows and the one event
    // are written together. Without an attempted beginGame() before it, a commit would keep
    // nothing.
    JournalEvent scan;
    QVERIFY2(journal.commitOutcome(s, scan), qPrintable(journal.lastError()));
    QVERIFY(journal.hasGame());
    QCOMPARE(StoreFixture::scalar(m_fx->file(), u"SELECT COUNT(*) FROM events"_s).toInt(), 1);
    QCOMPARE(StoreFixture::scalar(m_fx->file(), u"SELECT COUNT(*) FROM game_players"_s).toInt(), s.players.size());
    const std::optional<JournalGame> game = journal.unendedGame();
    QVERIFY(game);
    QCOMPARE(game->snapshot, s);
}

// The moc file is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_GUILESS_MAIN(TestJournalFaults)
#include "tst_journalfaults.moc"
