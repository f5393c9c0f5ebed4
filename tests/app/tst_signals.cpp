// A signal ends the console as its close box does: the game is settled, the
// games file let go of, and the program ends with status 0.
#include "app/signalcloser.h"
#include "store/sqlitejournal.h"
#include "storefixture.h"
#include "support/scratchhome.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

namespace {

constexpr int kWaitMs = 20000;

bool hasDefaultAction(int signal)
{
    struct sigaction now = {};
    ::sigaction(signal, nullptr, &now);
    return now.sa_handler == SIG_DFL;
}

// A game in play in the file, left open as a console that was stopped leaves
// it; with alert, its last pass has raised the alert.
bool makeOpenGame(const QString &path, bool alert)
{
    const GameState start = StoreFixture::snapshot(GameState::Stage::Gameplay);
    SqliteJournal journal;
    if (!journal.open(path) || !journal.beginGame(start))
        return false;
    if (!alert)
        return true;
    GameState after = start;
    after.scores = {12, 0, 105};
    after.lastBankTotal = 105;
    after.playState = GameState::PlayState::Passed;
    return journal.commitOutcome(after, StoreFixture::passEvent("Truffle", 65, 105, true)) && journal.endAction();
}

} // namespace

class TestSignals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theFirstSignalAsksForTheCloseAndTheRestGetTheirDefault();
    void aSecondSignalBeforeTheFirstIsReadEndsAtOnce();
    void aSignalClosesTheConsoleAsItsCloseBoxDoes_data();
    void aSignalClosesTheConsoleAsItsCloseBoxDoes();
};

void TestSignals::theFirstSignalAsksForTheCloseAndTheRestGetTheirDefault()
{
    QList<int> closes;
    QList<int> ended;
    {
        SignalCloser closer([&](int s) { closes.append(s); }, [&](int s) { ended.append(s); });
        QVERIFY(closer.isActive());
        QVERIFY(!hasDefaultAction(SIGTERM) && !hasDefaultAction(SIGINT) && !hasDefaultAction(SIGHUP));
        QVERIFY(!closer.closeRequested());
        ::raise(SIGHUP);
        QTRY_COMPARE(closes, QList<int>{SIGHUP});
        QVERIFY(closer.closeRequested());
        // Any signal now ends the program by itself, wherever it stands.
        QVERIFY(hasDefaultAction(SIGTERM) && hasDefaultAction(SIGINT) && hasDefaultAction(SIGHUP));
        QVERIFY(ended.isEmpty());
    }
    // Only one closer can hear the signals at a time, and one after it can
    // again.
    SignalCloser next([&](int s) { closes.append(s); });
    QVERIFY(next.isActive());
    SignalCloser second([](int) {});
    QVERIFY(!second.isActive());
}

void TestSignals::aSecondSignalBeforeTheFirstIsReadEndsAtOnce()
{
    QList<int> closes;
    QList<int> ended;
    SignalCloser closer([&](int s) { closes.append(s); }, [&](int s) { ended.append(s); });
    ::raise(SIGINT);
    ::raise(SIGTERM);
    QTRY_COMPARE(ended, QList<int>{SIGTERM});
    QCOMPARE(closes, QList<int>{SIGINT});
}

void TestSignals::aSignalClosesTheConsoleAsItsCloseBoxDoes_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("alert");
    // Whether the console asks what becomes of the game first.
    QTest::addColumn<bool>("asked");
    for (const auto &[name, signal] : {std::pair{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}}) {
        QTest::addRow("%s during play", name) << signal << false << false;
        QTest::addRow("%s after an alert", name) << signal << true << false;
    }
    // The question's close box leaves the game as it is, won or not.
    QTest::addRow("SIGTERM while asked about a won game") << SIGTERM << true << true;
}

void TestSignals::aSignalClosesTheConsoleAsItsCloseBoxDoes()
{
    QFETCH(int, signal);
    QFETCH(bool, alert);
    QFETCH(bool, asked);
    ScratchHome home;
    QVERIFY(home.isValid());
    const QString path = home.filePath("games.sqlite");
    QVERIFY(makeOpenGame(path, alert));

    QProcess console;
    console.setProcessEnvironment(home.environment(ScratchHome::Display::Offscreen));
    console.setWorkingDirectory(home.path());
    console.start(QStringLiteral(HOG_PROGRAM),
                  QStringList{"--backend", "none", "--no-scoreboard", "--data", path}
                      + (asked ? QStringList() : QStringList{"--resume"}));
    QVERIFY(console.waitForStarted(kWaitMs));
    // It holds the file once it has written its name in it.
    QTRY_COMPARE_WITH_TIMEOUT(StoreFixture::scalar(path, "SELECT pid FROM console").toLongLong(), console.processId(),
                              kWaitMs);
    QVERIFY(QFile::exists(path + ".lock"));

    QCOMPARE(::kill(pid_t(console.processId()), signal), 0);
    QVERIFY(console.waitForFinished(kWaitMs));
    QCOMPARE(console.exitStatus(), QProcess::NormalExit);
    QCOMPARE(console.exitCode(), 0);
    QVERIFY2(!QFile::exists(path + ".lock"), "the lock was left behind");

    const ScratchHome::Run history = home.run(QStringLiteral(HOG_PROGRAM), {"--history", "--data", path},
                                              home.environment(ScratchHome::Display::None), kWaitMs);
    QVERIFY2(history.ok(), qPrintable(history.report()));
    const QStringList lines = QString::fromUtf8(history.out).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    if (alert && !asked) {
        QVERIFY2(!lines[1].contains("not ended") && lines[1].contains("Truffle 105"), qPrintable(lines[1]));
        QCOMPARE(StoreFixture::scalar(path, "SELECT winner FROM games").toString(), "Truffle");
    } else {
        QVERIFY2(lines[1].contains("not ended"), qPrintable(lines[1]));
        QCOMPARE(StoreFixture::scalar(path, "SELECT COUNT(*) FROM games").toInt(), 1);
    }
}

QTEST_GUILESS_MAIN(TestSignals)
#include "tst_signals.moc"
