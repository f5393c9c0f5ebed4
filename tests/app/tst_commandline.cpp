// The programs' command lines, run as a user runs them: from a shell with or
// without a display.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kWaitMs = 20000;

struct Outcome
{
    bool finished = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QString out;
    QString err;
};

// No window system at all, as over ssh or in a script: nothing tells Qt where
// a display is or which platform to use instead.
QProcessEnvironment withoutDisplay(const QTemporaryDir &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_RUNTIME_DIR", home.path());
    return env;
}

Outcome run(const QString &program, const QStringList &args, const QProcessEnvironment &env, const QString &dir)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir);
    process.start(program, args);
    Outcome outcome;
    if (!process.waitForStarted(kWaitMs))
        return outcome;
    outcome.finished = process.waitForFinished(kWaitMs);
    if (!outcome.finished) {
        process.kill();
        process.waitForFinished(kWaitMs);
    }
    outcome.status = process.exitStatus();
    outcome.code = process.exitCode();
    outcome.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    outcome.err = QString::fromLocal8Bit(process.readAllStandardError());
    return outcome;
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();

private:
    QTemporaryDir m_home;
};

void TestCommandLine::initTestCase()
{
    QVERIFY(m_home.isValid());
}

void TestCommandLine::answersWithoutADisplay_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("said"); // the start of what it prints, line by line, then lines it holds

    const QString console = QStringLiteral(HOG_PROGRAM);
    const QString card = QStringLiteral(HOG_CARD_PROGRAM);
    const QString version = QStringLiteral(HOG_VERSION);
    const QStringList consoleHelp{"Usage: " + console + " [options]",
                                  "The host console of Hogtumble, a pig-dice game for a chat room.",
                                  "", "Options:", "  --backend <name>", "  --play-as <name>", "  --irc <HOST[:PORT]>"};
    const QStringList cardHelp{"Usage: " + card + " [options]", "The Hogtumble player card for an IRC room.",
                               "", "Options:", "  --irc <HOST[:PORT]>", "  --host <HOSTNICK>"};

    QTest::newRow("hogtumble --help") << console << QStringList{"--help"} << consoleHelp;
    QTest::newRow("hogtumble -h") << console << QStringList{"-h"} << consoleHelp;
    QTest::newRow("hogtumble --help among other options")
        << console << QStringList{"--seed", "7", "--help"} << consoleHelp;
    QTest::newRow("hogtumble --version") << console << QStringList{"--version"} << QStringList{"hogtumble " + version, ""};
    QTest::newRow("hogtumble -v") << console << QStringList{"-v"} << QStringList{"hogtumble " + version, ""};
    QTest::newRow("hogtumble-card --help") << card << QStringList{"--help"} << cardHelp;
    QTest::newRow("hogtumble-card -h") << card << QStringList{"-h"} << cardHelp;
    QTest::newRow("hogtumble-card --version")
        << card << QStringList{"--version"} << QStringList{"hogtumble-card " + version, ""};
    QTest::newRow("hogtumble-card -v") << card << QStringList{"-v"} << QStringList{"hogtumble-card " + version, ""};
}

void TestCommandLine::answersWithoutADisplay()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(QStringList, said);

    const Outcome outcome = run(program, args, withoutDisplay(m_home), m_home.path());
    QVERIFY2(outcome.finished, "it waited for something");
    QCOMPARE(outcome.status, QProcess::NormalExit);
    QVERIFY2(outcome.code == 0, qPrintable(QString::number(outcome.code) + ": " + outcome.err));
    QCOMPARE(outcome.err, QString());

    const QStringList lines = outcome.out.split(u'\n');
    // The head exactly, then options found by their start, each on a line of its own.
    const qsizetype exact = std::min<qsizetype>(said.size(), 4);
    QCOMPARE(lines.mid(0, exact), said.mid(0, exact));
    for (const QString &option : said.mid(exact))
        QVERIFY2(std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(option); }),
                 qPrintable(option + " is not in:\n" + outcome.out));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
