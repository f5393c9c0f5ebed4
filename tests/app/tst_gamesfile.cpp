// The games file as the program meets it, with real processes: a file it
// cannot use is said in one line and the console plays on without it, and a
// second console never takes over the game the first is running.
#include "game/gamejournal.h"
#include "storefixture.h"
#include "support/scratchhome.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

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

// A console started as the host starts it, on a link to nowhere.
class Console
{
public:
    Console(const ScratchHome &home, const QStringList &args, bool heedsPermissions = false)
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
        // What it says on standard error is what is waited for.
        m_process.setReadChannel(QProcess::StandardError);
        // The scoreboard stays closed: the offscreen platform warns on
        // standard error when a window with a layout is shown, and what is
        // read here is the console's own say.
        m_process.start(QStringLiteral(HOG_PROGRAM), QStringList{"--backend", "none", "--no-scoreboard"} + args);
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
    QProcess m_process;
    QByteArray m_err;
};

} // namespace

class TestGamesFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void aFileItCannotUseIsSaidAndTheConsolePlaysOn_data();
    void aFileItCannotUseIsSaidAndTheConsolePlaysOn();
    void aSecondConsoleDoesNotTakeOverTheGame();

private:
    std::unique_ptr<ScratchHome> m_home;
};

void TestGamesFile::init()
{
    m_home = std::make_unique<ScratchHome>();
    QVERIFY(m_home->isValid());
    QVERIFY(QDir(m_home->path()).mkpath("runtime"));
    QVERIFY(QDir(m_home->path()).mkpath("files"));
    QFile::setPermissions(m_home->filePath("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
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
}

void TestGamesFile::aFileItCannotUseIsSaidAndTheConsolePlaysOn()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    const QString path = m_home->filePath("files/games.sqlite");
    bool heedsPermissions = false;
    QSqlDatabase holder;
    if (setup == "random bytes")
        QVERIFY(StoreFixture::writeNoise(path));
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
    // The file is as it was.
    QCOMPARE(StoreFixture::hashOf(path), before);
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

QTEST_GUILESS_MAIN(TestGamesFile)
#include "tst_gamesfile.moc"
