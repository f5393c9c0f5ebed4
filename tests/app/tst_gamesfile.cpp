// The games file as the program meets it, with real processes: a file it
// cannot use is said in one line and the console plays on without it, and a
// second console never takes over the game the first is running.
#include "game/gamejournal.h"
#include "store/journalopener.h"
#include "store/sqlitejournal.h"
#include "storefixture.h"
#include "support/scratchhome.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTest>

#include <dirent.h>
#include <ftw.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int kWaitMs = 20000;

// Root writes a file whatever its permissions say, by these capabilities.
// Without them it meets the permissions as their owner does, and still
// reaches all it owns: a build in a folder only root may enter, which a
// process of another user could not even start. Called between fork and
// exec, so only system calls.
bool dropPowerOverPermissions()
{
    constexpr int kCaps[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};
    // Out of the bounding set first: a program root starts gets every
    // capability the set holds.
    for (const int cap : kCaps) {
        if (::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0)
            return false;
    }
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    for (const int cap : kCaps) {
        const __u32 bit = 1u << (cap % 32);
        data[cap / 32].effective &= ~bit;
        data[cap / 32].permitted &= ~bit;
        data[cap / 32].inheritable &= ~bit;
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}

GameState openGame()
{
    GameState s;
    s.stage = GameState::Stage::Gameplay;
    s.players = {"Al", "Bo"};
    s.scores = {10, 30};
    s.totalPlayers = 2;
    s.currentPlayer = 1;
    s.currentName = "Bo";
    s.roundCounter = 12;
    s.odds = GameState::Odds::Easy;
    s.fixShown = true;
    return s;
}

// The program started with these words as bytes, which may be no text:
// QProcess passes its words as text, so the shell makes the bytes.
void startWithBytes(QProcess &process, const QByteArrayList &words)
{
    QString script = QStringLiteral("exec \"$0\"");
    for (const QByteArray &word : words) {
        QString octal;
        for (const char c : word)
            octal += u'\\' + QString::number(uchar(c), 8).rightJustified(3, u'0');
        script += " \"$(printf '" + octal + "')\"";
    }
    process.start("/bin/sh", {"-c", script, QStringLiteral(HOG_PROGRAM)});
}

// A console started as the host starts it, on a link to nowhere.
class Console
{
public:
    enum class Link { None, Room };

    Console(const ScratchHome &home, const QStringList &args, bool heedsPermissions = false, Link link = Link::None)
    {
        prepare(home, heedsPermissions);
        m_process.start(QStringLiteral(HOG_PROGRAM),
                        QStringList{"--backend", link == Link::None ? "none" : "room", "--no-scoreboard"} + args);
        m_process.waitForStarted(kWaitMs);
    }
    // With words that may be no text.
    Console(const ScratchHome &home, const QByteArrayList &words)
    {
        prepare(home, false);
        startWithBytes(m_process, QByteArrayList{"--backend", "none", "--no-scoreboard"} + words);
        m_process.waitForStarted(kWaitMs);
    }
    ~Console()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(kWaitMs);
        }
    }

    bool running() const { return m_process.state() == QProcess::Running; }
    qint64 pid() const { return m_process.processId(); }

    // The first line the console says on standard error.
    QString firstComplaint()
    {
        const QDeadlineTimer deadline(kWaitMs);
        while (!m_err.contains('\n') && running() && !deadline.hasExpired()) {
            m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
            m_err += m_process.readAllStandardError();
        }
        return QString::fromLocal8Bit(m_err.left(m_err.indexOf('\n')));
    }

    // Every line it said on standard error, once it has been stopped.
    QStringList complaintsWhenKilled()
    {
        m_process.kill();
        m_process.waitForFinished(kWaitMs);
        m_err += m_process.readAllStandardError();
        QStringList lines = QString::fromLocal8Bit(m_err).split(u'\n');
        lines.removeAll(QString());
        return lines;
    }

private:
    void prepare(const ScratchHome &home, bool heedsPermissions)
    {
        QProcessEnvironment env = home.environment(ScratchHome::Display::Offscreen);
        // A runtime folder of its own, open to its owner alone as one must be.
        env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(home.path());
        if (heedsPermissions) {
            m_process.setChildProcessModifier([] {
                if (::geteuid() == 0 && !dropPowerOverPermissions())
                    ::_exit(120);
            });
        }
        // What it says on standard error is what is waited for. The
        // scoreboard stays closed: the offscreen platform warns on standard
        // error when a window with a layout is shown, and what is read here
        // is the console's own say.
        m_process.setReadChannel(QProcess::StandardError);
    }

    QProcess m_process;
    QByteArray m_err;
};

} // namespace

class TestGamesFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void aFileItCannotUseIsSaidAndTheConsolePlaysOn_data();
    void aFileItCannotUseIsSaidAndTheConsolePlaysOn();
    void aSecondConsoleDoesNotTakeOverTheGame();
    void anotherNameOfTheFileIsTheSameFile_data();
    void anotherNameOfTheFileIsTheSameFile();
    void reportsOnlyRead_data();
    void reportsOnlyRead();
    void reportOfAMissingFileIsAnError();
    void csvCellsAreNeverFormulas();
    void practiceIsKeptApart();
    void aNameThatIsNoTextNamesItsOwnFile_data();
    void aNameThatIsNoTextNamesItsOwnFile();
    void aSecondConsoleOnANameThatIsNoTextIsRefused_data();
    void aSecondConsoleOnANameThatIsNoTextIsRefused();
    void backupWhileAConsolePlays();
    void backupNeverOverwrites_data();
    void backupNeverOverwrites();

private:
    // hogtumble with these arguments, to its end, in the home.
    // heedsPermissions: as root, without root's power over permissions.
    ScratchHome::Run runProgram(const QStringList &args, bool heedsPermissions = false) const;

    std::unique_ptr<ScratchHome> m_home;
};

ScratchHome::Run TestGamesFile::runProgram(const QStringList &args, bool heedsPermissions) const
{
    if (!heedsPermissions || ::geteuid() != 0)
        return m_home->run(QStringLiteral(HOG_PROGRAM), args, m_home->environment(ScratchHome::Display::None), kWaitMs);
    // ScratchHome::run starts the program with every power of this process.
    ScratchHome::Run run;
    QProcess process;
    process.setProcessEnvironment(m_home->environment(ScratchHome::Display::None));
    process.setWorkingDirectory(m_home->path());
    process.setChildProcessModifier([] {
        if (!dropPowerOverPermissions())
            ::_exit(120);
    });
    process.start(QStringLiteral(HOG_PROGRAM), args);
    run.started = process.waitForStarted(kWaitMs);
    run.finished = run.started && process.waitForFinished(kWaitMs);
    run.status = process.exitStatus();
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

void TestGamesFile::init()
{
    m_home = std::make_unique<ScratchHome>();
    QVERIFY(m_home->isValid());
    QVERIFY(QDir(m_home->path()).mkpath("runtime"));
    QVERIFY(QDir(m_home->path()).mkpath("files"));
    QFile::setPermissions(m_home->filePath("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Qt removes the home by names it reads as text: the files whose names are
// no text go first, by their bytes.
void TestGamesFile::cleanup()
{
    const QByteArray home = QFile::encodeName(m_home->path());
    if (DIR *folder = ::opendir(home.constData())) {
        while (const dirent *entry = ::readdir(folder)) {
            const QByteArray name(entry->d_name);
            if (QFile::encodeName(QFile::decodeName(name)) == name)
                continue;
            // Folders too, with all in them, depth first.
            ::nftw(
                QByteArray(home + '/' + name).constData(),
                [](const char *path, const struct stat *, int, FTW *) { return ::remove(path); }, 16,
                FTW_DEPTH | FTW_PHYS);
        }
        ::closedir(folder);
    }
    m_home.reset();
}

void TestGamesFile::aFileItCannotUseIsSaidAndTheConsolePlaysOn_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    QTest::newRow("read-only") << "read-only"
                               << "read-only";
    QTest::newRow("locked by another connection") << "locked"
                                                  << "locked";
    QTest::newRow("random bytes") << "random bytes"
                                  << "is damaged or is not a games file";
    QTest::newRow("schema from a newer version") << "newer"
                                                 << "was written by a newer Hogtumble";
    QTest::newRow("another program's schema_version table") << "other schema_version"
                                                            << "is not a games file";
    QTest::newRow("an empty database of another program") << "other empty database"
                                                          << "is not a games file";
    QTest::newRow("a folder that does not exist") << "missing folder"
                                                  << "/files/typo/games.sqlite does not exist";
}

void TestGamesFile::aFileItCannotUseIsSaidAndTheConsolePlaysOn()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    bool heedsPermissions = false;
    QSqlDatabase holder;
    QString path = m_home->filePath("files/games.sqlite");
    if (setup == "random bytes")
        QVERIFY(StoreFixture::writeNoise(path));
    else if (setup == "other schema_version")
        QVERIFY(StoreFixture::runSql(path,
                                     {"CREATE TABLE schema_version (version INTEGER NOT NULL)",
                                      "INSERT INTO schema_version VALUES (1)", "CREATE TABLE notes (text TEXT)"}));
    else if (setup == "other empty database")
        QVERIFY(StoreFixture::runSql(path, {"PRAGMA application_id = 12345", "PRAGMA user_version = 7"}));
    else if (setup == "missing folder")
        path = m_home->filePath("files/typo/games.sqlite");
    else
        QVERIFY(StoreFixture::makeGamesFile(path, openGame()));
    if (setup == "newer") {
        QVERIFY(StoreFixture::runSql(path, {"UPDATE schema_version SET version = 99"}));
    } else if (setup == "read-only") {
        // Root writes whatever the permissions say: the console runs
        // without that power then.
        heedsPermissions = geteuid() == 0;
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadOther));
        QVERIFY(QFile::setPermissions(m_home->filePath("files"),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadOther | QFileDevice::ExeOther));
    } else if (setup == "locked") {
        // Another program holds the file's write lock for as long as the
        // console starts.
        holder = QSqlDatabase::addDatabase("QSQLITE", "gamesfile-holder");
        holder.setDatabaseName(path);
        QVERIFY(holder.open());
        QVERIFY(QSqlQuery(holder).exec("BEGIN EXCLUSIVE"));
    }
    const QByteArray before = StoreFixture::hashOf(path);

    {
        Console console(*m_home, {"--data", path}, heedsPermissions);
        const QString line = console.firstComplaint();
        QVERIFY2(line.startsWith("hogtumble: ") && line.contains(message), qPrintable(line));
        QVERIFY2(line.endsWith("; this game is kept in memory only"), qPrintable(line));
        QVERIFY2(console.running(), "the console did not play on");
        QCOMPARE(console.complaintsWhenKilled(), QStringList{line});
    }
    if (holder.isValid()) {
        QSqlQuery(holder).exec("ROLLBACK");
        holder.close();
        holder = QSqlDatabase();
        QSqlDatabase::removeDatabase("gamesfile-holder");
    }
    // The file is as it was, with nothing of SQLite's beside it.
    QCOMPARE(StoreFixture::hashOf(path), before);
    if (setup.startsWith("other ")) {
        QVERIFY(!QFile::exists(path + "-wal"));
        QVERIFY(!QFile::exists(path + "-shm"));
    }
    QVERIFY(!QFileInfo::exists(m_home->filePath("files/typo")));
}

void TestGamesFile::aSecondConsoleDoesNotTakeOverTheGame()
{
    const QString path = m_home->filePath("files/games.sqlite");
    QVERIFY(StoreFixture::makeGamesFile(path, openGame()));
    const QByteArray kept =
        StoreFixture::scalar(path, "SELECT snapshot FROM games WHERE ended_at IS NULL").toByteArray();
    QVERIFY(!kept.isEmpty());

    auto first = std::make_unique<Console>(*m_home, QStringList{"--data", path, "--resume"});
    // The first console holds the file once it has written its name in it.
    QTRY_COMPARE_WITH_TIMEOUT(StoreFixture::scalar(path, "SELECT pid FROM console").toLongLong(), first->pid(),
                              kWaitMs);

    {
        Console second(*m_home, {"--data", path, "--resume"});
        const QString line = second.firstComplaint();
        QVERIFY2(line.contains("is in use by another console (process " + QString::number(first->pid())),
                 qPrintable(line));
        QVERIFY2(line.endsWith("; this game is kept in memory only"), qPrintable(line));
        QVERIFY(second.running());
        QCOMPARE(second.complaintsWhenKilled(), QStringList{line});
    }
    QCOMPARE(StoreFixture::scalar(path, "SELECT pid FROM console").toLongLong(), first->pid());
    QVERIFY(first->running());

    // The first console is killed: its game is still open, as it left it,
    // and the next console takes it up.
    QCOMPARE(first->complaintsWhenKilled(), QStringList());
    first.reset();
    QCOMPARE(StoreFixture::scalar(path, "SELECT snapshot FROM games WHERE ended_at IS NULL").toByteArray(), kept);
    Console third(*m_home, {"--data", path, "--resume"});
    QTRY_COMPARE_WITH_TIMEOUT(StoreFixture::scalar(path, "SELECT pid FROM console").toLongLong(), third.pid(), kWaitMs);
    QCOMPARE(StoreFixture::scalar(path, "SELECT COUNT(*) FROM games WHERE ended_at IS NULL").toInt(), 1);
    QCOMPARE(third.complaintsWhenKilled(), QStringList());
}

void TestGamesFile::anotherNameOfTheFileIsTheSameFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("symbolic link") << "symlink";
    QTest::newRow("hard link") << "hard link";
}

// The second console is refused as if it had been given the same path: the
// lock follows the file, not the name.
void TestGamesFile::anotherNameOfTheFileIsTheSameFile()
{
    QFETCH(QString, kind);
    const QString path = m_home->filePath("files/g.sqlite");
    QVERIFY(StoreFixture::makeGamesFile(path, openGame()));
    const QByteArray kept =
        StoreFixture::scalar(path, "SELECT snapshot FROM games WHERE ended_at IS NULL").toByteArray();
    QString other;
    if (kind == "symlink") {
        other = m_home->filePath("link.sqlite");
        QVERIFY(QFile::link(path, other));
    } else {
        // As a bind mount of the file does, a name with a lock file of its own.
        other = m_home->filePath("hard.sqlite");
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    }

    Console first(*m_home, {"--data", path, "--resume"});
    QTRY_COMPARE_WITH_TIMEOUT(StoreFixture::scalar(path, "SELECT pid FROM console").toLongLong(), first.pid(), kWaitMs);
    {
        Console second(*m_home, {"--data", other, "--resume"});
        const QString line = second.firstComplaint();
        QVERIFY2(line.contains("is in use by another console"), qPrintable(line));
        QVERIFY2(line.endsWith("; this game is kept in memory only"), qPrintable(line));
        QVERIFY(second.running());
    }
    QCOMPARE(StoreFixture::scalar(path, "SELECT pid FROM console").toLongLong(), first.pid());
    QCOMPARE(StoreFixture::scalar(path, "SELECT snapshot FROM games WHERE ended_at IS NULL").toByteArray(), kept);
    QVERIFY(first.running());
}

void TestGamesFile::reportsOnlyRead_data()
{
    QTest::addColumn<QString>("console");
    QTest::addColumn<bool>("readOnlyFolder");
    for (const char *console : {"none", "playing", "killed"}) {
        QTest::addRow("%s, writable folder", console) << QString::fromLatin1(console) << false;
        QTest::addRow("%s, read-only folder", console) << QString::fromLatin1(console) << true;
    }
    // SQLite keeps the log and its index beside the file a link names.
    QTest::newRow("playing, read through a link") << "linked" << false;
}

// --history and --stats read any games file the user can read, while a
// console writes it or not, and leave the folder as they found it.
void TestGamesFile::reportsOnlyRead()
{
    QFETCH(QString, console);
    QFETCH(bool, readOnlyFolder);
    const QString folder = m_home->filePath("files");
    QString path = folder + "/games.sqlite";
    GameState game = openGame();
    game.stage = GameState::Stage::Registration;
    std::unique_ptr<SqliteJournal> playing;
    if (console == "none") {
        QVERIFY(StoreFixture::makeGamesFile(path, game));
    } else {
        // A console in the middle of a game: its latest action is in the
        // write-ahead log alone.
        playing = std::make_unique<SqliteJournal>();
        QVERIFY(playing->open(path));
        QVERIFY(playing->beginGame(game));
        game.stage = GameState::Stage::Gameplay;
        game.scores = {10, 35};
        JournalEvent pass;
        pass.kind = JournalEvent::Kind::Pass;
        pass.player = "Bo";
        pass.points = 35;
        pass.total = 35;
        QVERIFY(playing->commitOutcome(game, pass));
        QVERIFY(QFile::exists(path + "-wal"));
    }
    if (console == "killed") {
        // What a killed console leaves: the file, its log and its index.
        const QString left = m_home->filePath("left");
        QVERIFY(QDir().mkpath(left));
        for (const char *suffix : {"", "-wal", "-shm"})
            QVERIFY(QFile::copy(path + suffix, left + "/games.sqlite" + suffix));
        playing.reset();
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(QFile::rename(left, folder));
    }
    const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(
        folder, readOnlyFolder ? readable : readable | QFileDevice::WriteOwner | QFileDevice::WriteOther));
    QString readAs = path;
    if (console == "linked") {
        readAs = m_home->filePath("link.sqlite");
        QVERIFY(QFile::link(path, readAs));
    }
    const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    const QByteArray hash = StoreFixture::hashOf(path);

    for (const QString &report : {QStringLiteral("--history"), QStringLiteral("--stats")}) {
        const ScratchHome::Run run = runProgram({report, "--data", readAs}, readOnlyFolder);
        QVERIFY2(run.ok(), qPrintable(run.report()));
        QVERIFY2(run.out.contains("Bo"), run.out.constData());
        // The pass that is only in the log is read too.
        if (console != "none")
            QVERIFY2(run.out.contains("35"), run.out.constData());
    }
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), before);
    QCOMPARE(StoreFixture::hashOf(path), hash);
    if (playing)
        QVERIFY(playing->commitOutcome(game, JournalEvent{}));
    QFile::setPermissions(folder, readable | QFileDevice::WriteOwner);
}

void TestGamesFile::reportOfAMissingFileIsAnError()
{
    const QString path = m_home->filePath("typo/x.sqlite");
    const ScratchHome::Run run = runProgram({"--history", "--data", path});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    // In the program's name, with what the host can do about it.
    QCOMPARE(QString::fromLocal8Bit(run.err),
             "hogtumble: the games file " + path + " does not exist; name another file with --data FILE\n");
    QVERIFY(!QFileInfo::exists(m_home->filePath("typo")));
}

// Nicks a spreadsheet would run as formulas come out of every CSV as text.
void TestGamesFile::csvCellsAreNeverFormulas()
{
    const QString path = m_home->filePath("files/games.sqlite");
    GameState game = openGame();
    game.players = {"=HYPERLINK(\"http://evil.invalid\",\"x\")", "+1", "-2+3", "@SUM(1)"};
    game.scores = {40, 30, 20, 10};
    QVERIFY(StoreFixture::makeGamesFile(path, game));
    const ScratchHome::Run stats = runProgram({"--stats", "--csv", "--data", path});
    QVERIFY2(stats.ok(), qPrintable(stats.report()));
    const QList<QByteArray> rows = stats.out.split('\n');
    QCOMPARE(rows.size(), 6); // the header, four players, the end of the last line
    QStringList names;
    for (qsizetype i = 1; i <= 4; ++i) {
        // The player is all before the six figures.
        qsizetype end = rows.at(i).size();
        for (int field = 0; field < 6; ++field)
            end = rows.at(i).lastIndexOf(',', end - 1);
        names.append(QString::fromUtf8(rows.at(i).left(end)));
    }
    names.sort();
    QCOMPARE(names,
             (QStringList{"\"'=HYPERLINK(\"\"http://evil.invalid\"\",\"\"x\"\")\"", "'+1", "'-2+3", "'@SUM(1)"}));
    const ScratchHome::Run history = runProgram({"--history", "--csv", "--data", path});
    QVERIFY2(history.ok(), qPrintable(history.report()));
    // The final scores begin with the leader's nick.
    QVERIFY2(
        history.out.contains(",\"'=HYPERLINK(\"\"http://evil.invalid\"\",\"\"x\"\") 40, +1 30, -2+3 20, @SUM(1) 10\""),
        history.out.constData());
}

// Games on the simulated room go to a file of their own beside the default
// one, and the reports read either, never both.
void TestGamesFile::practiceIsKeptApart()
{
    GameState real = openGame();
    real.players = {"Amy", "Ben"};
    GameState practice = openGame();
    practice.players = {"Truffle", "Bacon"};
    QVERIFY(QDir().mkpath(QFileInfo(JournalOpener::defaultPath()).absolutePath()));
    QVERIFY(StoreFixture::makeGamesFile(JournalOpener::defaultPath(), real));
    QVERIFY(StoreFixture::makeGamesFile(JournalOpener::practicePath(), practice));
    QCOMPARE(QFileInfo(JournalOpener::practicePath()).absolutePath(),
             QFileInfo(JournalOpener::defaultPath()).absolutePath());
    const QByteArray realHash = StoreFixture::hashOf(JournalOpener::defaultPath());

    {
        Console room(*m_home, {"--resume"}, false, Console::Link::Room);
        QTRY_COMPARE_WITH_TIMEOUT(
            StoreFixture::scalar(JournalOpener::practicePath(), "SELECT pid FROM console").toLongLong(), room.pid(),
            kWaitMs);
        QVERIFY(room.running());
    }
    QCOMPARE(StoreFixture::hashOf(JournalOpener::defaultPath()), realHash);

    const ScratchHome::Run history = runProgram({"--history"});
    QVERIFY2(history.ok(), qPrintable(history.report()));
    QVERIFY(history.out.contains("Amy") && !history.out.contains("Truffle"));
    const ScratchHome::Run practiceHistory = runProgram({"--history", "--practice"});
    QVERIFY2(practiceHistory.ok(), qPrintable(practiceHistory.report()));
    QVERIFY(practiceHistory.out.contains("Truffle") && !practiceHistory.out.contains("Amy"));
    const ScratchHome::Run stats = runProgram({"--stats"});
    QVERIFY2(stats.ok(), qPrintable(stats.report()));
    QVERIFY(stats.out.contains("Amy") && !stats.out.contains("Truffle"));
}

void TestGamesFile::aNameThatIsNoTextNamesItsOwnFile_data()
{
    QTest::addColumn<QString>("use");
    QTest::newRow("the history") << "history";
    QTest::newRow("the statistics") << "stats";
    QTest::newRow("a backup, to a name that is no text either") << "backup";
    QTest::newRow("the console") << "console";
}

// Bytes that are no UTF-8 text once came back as U+FFFD and named another
// file: every use of the games file names the file the bytes name, and no
// other file is read, changed or made.
void TestGamesFile::aNameThatIsNoTextNamesItsOwnFile()
{
    QFETCH(QString, use);
    const QByteArray home = QFile::encodeName(m_home->path());
    const QByteArray bytes = home + "/\xff\xfe.sqlite";
    const QByteArray copy = home + "/\xff\xfd.sqlite";
    // The file the bytes name, seen here through a link of a name that is
    // text; and the one their text would name.
    const QString made = m_home->filePath("files/made.sqlite");
    GameState game = openGame();
    game.players = {"Bytes", "Bo"};
    QVERIFY(StoreFixture::makeGamesFile(made, game));
    QCOMPARE(::rename(QFile::encodeName(made).constData(), bytes.constData()), 0);
    const QString view = m_home->filePath("files/view.sqlite");
    QCOMPARE(::symlink(bytes.constData(), QFile::encodeName(view).constData()), 0);
    const QString lookalike = m_home->filePath(QString::fromUtf8("\xef\xbf\xbd\xef\xbf\xbd.sqlite"));
    game.players = {"Lookalike", "Bo"};
    QVERIFY(StoreFixture::makeGamesFile(lookalike, game));
    const QByteArray hash = StoreFixture::hashOf(lookalike);
    const QString bytesPlays = QStringLiteral("SELECT COUNT(*) FROM game_players WHERE name = 'Bytes'");

    if (use == "console") {
        Console console(*m_home, QByteArrayList{"--data", bytes, "--resume"});
        QTRY_COMPARE_WITH_TIMEOUT(StoreFixture::scalar(view, "SELECT pid FROM console").toLongLong(), console.pid(),
                                  kWaitMs);
        // SQLite's log is beside the file it names.
        QVERIFY(::access(QByteArray(bytes + "-wal").constData(), F_OK) == 0);
        const QStringList complaints = console.complaintsWhenKilled();
        QVERIFY2(complaints.isEmpty(), qPrintable(complaints.join(u'\n')));
    } else {
        QProcess program;
        program.setProcessEnvironment(m_home->environment(ScratchHome::Display::None));
        program.setWorkingDirectory(m_home->path());
        startWithBytes(program,
                       use == "backup" ? QByteArrayList{"--backup", copy, "--data", bytes}
                                       : QByteArrayList{"--" + use.toLatin1(), "--data", bytes});
        QVERIFY(program.waitForFinished(kWaitMs));
        const QByteArray out = program.readAllStandardOutput();
        QVERIFY2(program.exitCode() == 0, program.readAllStandardError().constData());
        if (use == "backup") {
            QCOMPARE(::symlink(copy.constData(), QFile::encodeName(m_home->filePath("files/copy.sqlite")).constData()),
                     0);
            QCOMPARE(StoreFixture::scalar(m_home->filePath("files/copy.sqlite"), bytesPlays).toInt(), 1);
        } else {
            QVERIFY2(out.contains("Bytes") && !out.contains("Lookalike"), out.constData());
        }
    }
    QCOMPARE(StoreFixture::scalar(view, bytesPlays).toInt(), 1);
    QCOMPARE(StoreFixture::hashOf(lookalike), hash);
    const QStringList names = QDir(m_home->path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    QCOMPARE(names.filter(QChar(0xfffd)), QStringList{QFileInfo(lookalike).fileName()});
}

void TestGamesFile::aSecondConsoleOnANameThatIsNoTextIsRefused_data()
{
    QTest::addColumn<QByteArray>("name");  // in the home
    QTest::addColumn<bool>("throughLink"); // the second console is given a link to it, of a name that is text
    QTest::addColumn<QString>("shown");    // what the second console names
    QTest::newRow("a file name that is no text") << QByteArray("/\xff\xfe.sqlite") << false << "/\\xff\\xfe.sqlite";
    QTest::newRow("in a folder whose name is no text") << QByteArray("/\xfe/g.sqlite") << false << "/\\xfe/g.sqlite";
    QTest::newRow("through a link to it") << QByteArray("/\xff\xfe.sqlite") << true << "/files/view.sqlite";
}

// The lock finds the file by the bytes too, and the refusal shows them
// readably.
void TestGamesFile::aSecondConsoleOnANameThatIsNoTextIsRefused()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, throughLink);
    QFETCH(QString, shown);
    const QByteArray home = QFile::encodeName(m_home->path());
    const QByteArray bytes = home + name;
    if (const qsizetype slash = name.lastIndexOf('/'); slash > 0)
        QCOMPARE(::mkdir(QByteArray(home + name.left(slash)).constData(), 0700), 0);
    Console first(*m_home, QByteArrayList{"--data", bytes});
    const QString view = m_home->filePath("files/view.sqlite");
    QCOMPARE(::symlink(bytes.constData(), QFile::encodeName(view).constData()), 0);
    QTRY_COMPARE_WITH_TIMEOUT(StoreFixture::scalar(view, "SELECT pid FROM console").toLongLong(), first.pid(), kWaitMs);
    {
        Console second(*m_home, QByteArrayList{"--data", throughLink ? QFile::encodeName(view) : bytes});
        const QString line = second.firstComplaint();
        QCOMPARE(line,
                 "hogtumble: the games file " + m_home->path() + shown + " is in use by another console (process "
                     + QString::number(first.pid()) + " on " + QSysInfo::machineHostName()
                     + "); this game is kept in memory only");
        QVERIFY(second.running());
    }
    QCOMPARE(StoreFixture::scalar(view, "SELECT pid FROM console").toLongLong(), first.pid());
    QVERIFY(first.running());
    QCOMPARE(QDir(m_home->path()).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QChar(0xfffd)),
             QStringList());
}

// A consistent copy while the console writes: every action committed before
// it is in it, and the console goes on.
void TestGamesFile::backupWhileAConsolePlays()
{
    const QString path = m_home->filePath("files/games.sqlite");
    const QString copy = m_home->filePath("copy.sqlite");
    SqliteJournal console;
    QVERIFY(console.open(path));
    GameState game = openGame();
    QVERIFY(console.beginGame(game));
    JournalEvent pass;
    pass.kind = JournalEvent::Kind::Pass;
    pass.player = "Bo";
    for (int i = 0; i < 50; ++i) {
        game.roundCounter += 1;
        game.scores[1] += 5;
        pass.points = 5;
        pass.total = game.scores.at(1);
        QVERIFY(console.commitOutcome(game, pass));
        QVERIFY(console.endAction());
    }
    const ScratchHome::Run backup = runProgram({"--backup", copy, "--data", path});
    QVERIFY2(backup.ok(), qPrintable(backup.report()));
    QCOMPARE(backup.out, QByteArray());

    QCOMPARE(StoreFixture::scalar(copy, "SELECT COUNT(*) FROM events").toInt(), 50);
    {
        SqliteJournal restored;
        QVERIFY2(restored.open(copy), qPrintable(restored.lastError()));
        const std::optional<JournalGame> kept = restored.unendedGame();
        QVERIFY(kept);
        QCOMPARE(kept->snapshot, game);
    }
    QVERIFY(console.commitOutcome(game, pass));
    QVERIFY(console.endAction());
    QCOMPARE(StoreFixture::scalar(path, "SELECT COUNT(*) FROM events").toInt(), 51);
}

void TestGamesFile::backupNeverOverwrites_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    QTest::newRow("the copy exists") << "copy exists"
                                     << "copy.sqlite exists already";
    QTest::newRow("the copy is the games file") << "same file"
                                                << "games.sqlite exists already";
    QTest::newRow("no games file") << "no file"
                                   << "does not exist";
}

void TestGamesFile::backupNeverOverwrites()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    const QString path = m_home->filePath("files/games.sqlite");
    QString copy = m_home->filePath("copy.sqlite");
    if (setup != "no file")
        QVERIFY(StoreFixture::makeGamesFile(path, openGame()));
    if (setup == "copy exists")
        QVERIFY(StoreFixture::writeNoise(copy));
    if (setup == "same file")
        copy = path;
    const QByteArray hash = StoreFixture::hashOf(copy);
    const ScratchHome::Run backup = runProgram({"--backup", copy, "--data", path});
    QVERIFY(backup.finished);
    QCOMPARE(backup.exitCode, 1);
    // One line in the program's name, as every complaint of the program's.
    QVERIFY2(backup.err.startsWith("hogtumble: ") && backup.err.count('\n') == 1
                 && backup.err.contains(message.toUtf8()),
             backup.err.constData());
    QCOMPARE(StoreFixture::hashOf(copy), hash);
    QCOMPARE(QFileInfo::exists(copy), setup != "no file");
}

QTEST_GUILESS_MAIN(TestGamesFile)
#include "tst_gamesfile.moc"
