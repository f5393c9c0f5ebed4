// The scoreboard beside the console as the program opens it: shown at start
// or kept closed, F2 and the close box, and the console that ends it.
#include "app/backends.h"
#include "app/hostprogram.h"
#include "app/scoreboardcompanion.h"
#include "consoleworld.h"

#include "console/consolewindow.h"
#include "game/gametexts.h"
#include "scoreboard/chartkit.h"
#include "scoreboard/scoreboardmodel.h"
#include "storefixture.h"
#include "support/chatworld.h"
#include "support/recordingwadapi.h"
#include "support/scratchhome.h"
#include "tabletext.h"

#include <QCommandLineParser>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShortcut>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The program as main() puts it together, on the recording backend: the
// games file settled first when one is given, the console started, the
// scoreboard beside it.
struct ProgramRun
{
    // false when the games file gave a problem or the console did not start.
    bool start(const QString &gamesFile, bool shown, std::optional<StoreOptions::OpenGame> openGame = std::nullopt)
    {
        if (openGame && !program.openGames(StoreFixture::options(gamesFile, *openGame), {}).isEmpty())
            return false;
        QString why;
        if (!program.start(&why))
            return false;
        companion.emplace(program, model, gamesFile, shown);
        return true;
    }

    // Truffle and Bacon register and play three turns of a throw and a bank
    // each, then one more throw, at an alert amount no four throws reach:
    // the game stays open. The pigs land as they will. False when one of
    // the three turns did not pass the turn on; lastTurnEnded tells whether
    // that last throw was a Pig Out, which ends a fourth turn.
    bool playFourThrows(bool *lastTurnEnded)
    {
        bool turnsPassed = true;
        ConsoleWindow &console = *program.window();
        for (const QString &name : {u"Truffle"_s, u"Bacon"_s})
            link.appendChatLine(ChatWorld::esp(name, GameTexts::kRegistrationTag.toString()));
        for (const char *name : {"START", "REGSbutton", "Command7", "easy", "Command8"})
            QTest::mouseClick(console.findChild<QWidget *>(QString::fromLatin1(name)), Qt::LeftButton);
        auto *pigs = console.findChild<QWidget *>(u"PIGSbutton"_s);
        console.findChild<QLineEdit *>(u"ALERTset"_s)->setText(u"1000"_s);
        for (int turn = 0; turn < 3; ++turn) {
            const QString player = console.game().state().currentName;
            link.appendChatLine(ChatWorld::esp(player, GameTexts::kRollTag.toString()));
            QTest::mouseClick(pigs, Qt::LeftButton);
            if (console.game().state().currentName == player) {
                link.appendChatLine(ChatWorld::esp(player, GameTexts::kPassTag.toString()));
                QTest::mouseClick(pigs, Qt::LeftButton);
            }
            turnsPassed = turnsPassed && console.game().state().currentName != player;
        }
        const QString last = console.game().state().currentName;
        link.appendChatLine(ChatWorld::esp(last, GameTexts::kRollTag.toString()));
        QTest::mouseClick(pigs, Qt::LeftButton);
        *lastTurnEnded = console.game().state().currentName != last;
        return turnsPassed;
    }

    // Outlives the link, which reports to it to the end, as in main().
    ScoreboardModel model;
    RecordingWadapi link;
    // The lag delay is not waited out: what the room hears is the same.
    HostProgram program{link, false, [](int) {}};
    std::optional<ScoreboardCompanion> companion;
};

QHash<QString, QList<QPointF>> linesOf(const ScoreboardWindow &board, const QStringList &players)
{
    QHash<QString, QList<QPointF>> lines;
    for (const QString &name : players) {
        const std::optional<QList<QPointF>> line = board.courseChart() ? board.courseChart()->line(name) : std::nullopt;
        lines.insert(name, line.value_or(QList<QPointF>()));
    }
    return lines;
}

} // namespace

class TestScoreboardCompanion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void option_data();
    void option();
    void shownBesideTheConsole_data();
    void shownBesideTheConsole();
    void aBoardKeptClosedFollowsTheGame();
    void linkOptionsStillChecked();
    void newGameTakesTheConsoleBackToStart();
    void aResumedGameIsShownAtOnce_data();
    void aResumedGameIsShownAtOnce();
    void closesWithTheConsole();
    void chartsComeFromTheirModule();

private:
    ScratchHome m_dir;
};

void TestScoreboardCompanion::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The charts as the program draws them: from the module it loads.
    ChartKit::setLoader(ScoreboardCompanion::chartsModule({QStringLiteral(HOG_CHARTS_MODULE_DIR)}));
}

void TestScoreboardCompanion::option_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("shown");
    QTest::newRow("default") << QStringList{"hogtumble"} << true;
    QTest::newRow("--no-scoreboard") << QStringList{"hogtumble", "--no-scoreboard"} << false;
    QTest::newRow("on IRC") << QStringList{"hogtumble", "--no-scoreboard", "--irc", "127.0.0.1:1"} << false;
    QTest::newRow("nowhere") << QStringList{"hogtumble", "--backend", "none", "--no-scoreboard"} << false;
}

void TestScoreboardCompanion::option()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, shown);
    QCommandLineParser parser;
    Backends::addOptions(parser);
    ScoreboardCompanion::addOptions(parser);
    QVERIFY(parser.parse(arguments));
    QCOMPARE(ScoreboardCompanion::shownAtStart(parser), shown);
    // Every link takes it: it is the program's, not the link's.
    const Backends::Choice backend = Backends::makeBackend(parser, u"/nonexistent"_s);
    QVERIFY(backend.error.isEmpty() || backend.error.startsWith(u"cannot load the IRC link"_s));
}

void TestScoreboardCompanion::shownBesideTheConsole_data()
{
    QTest::addColumn<bool>("atStart");
    QTest::newRow("shown at start") << true;
    QTest::newRow("--no-scoreboard") << false;
}

void TestScoreboardCompanion::shownBesideTheConsole()
{
    QFETCH(bool, atStart);
    ProgramRun run;
    QVERIFY(run.start(m_dir.filePath(u"games.sqlite"_s), atStart));
    HostProgram &program = run.program;
    ScoreboardCompanion &companion = *run.companion;
    ConsoleWindow *console = program.window();
    // F2 is the console's once it has been painted.
    QTRY_COMPARE(console->findChildren<QShortcut *>().size(), 1);
    console->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(console));
    if (!atStart) {
        // Kept closed, it is made when F2 first asks for it, beside the
        // console as it would have opened, and kept as a window beside it.
        QVERIFY(!companion.window());
        QTest::keyClick(console, Qt::Key_F2);
        QVERIFY(companion.window());
        QVERIFY(companion.window()->isVisible());
        QCOMPARE(program.companions().size(), std::size_t(1));
        QCOMPARE(program.companions().front().get(), companion.window());
    }
    QTRY_VERIFY(companion.window());
    ScoreboardWindow *board = companion.window();
    QVERIFY(board->isVisible());
    const QRect screen = console->screen()->availableGeometry();
    if (screen.width() >= console->frameGeometry().width() + board->frameGeometry().width() + 12)
        QVERIFY(!board->frameGeometry().intersects(console->frameGeometry()));
    if (!atStart) {
        console->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(console));
        QTest::keyClick(console, Qt::Key_F2);
    }
    QCOMPARE(board->isVisible(), atStart);
    // F2 in the console, as the host presses it.
    console->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(console));
    QTest::keyClick(console, Qt::Key_F2);
    QCOMPARE(board->isVisible(), !atStart);
    QTest::keyClick(console, Qt::Key_F2);
    QCOMPARE(board->isVisible(), atStart);
    if (!atStart)
        QTest::keyClick(console, Qt::Key_F2);
    QVERIFY(board->isVisible());
    // Its close box hides it; the console plays on, and F2 brings it back.
    QVERIFY(board->close());
    QVERIFY(!board->isVisible());
    QVERIFY(console->isVisible());
    QVERIFY(program.chat().isOpen());
    console->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(console));
    QTest::keyClick(console, Qt::Key_F2);
    QVERIFY(board->isVisible());
    // F2 in the scoreboard hides it too.
    board->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(board));
    QTest::keyClick(board, Qt::Key_F2);
    QVERIFY(!board->isVisible());
    // The console has gained a shortcut, not a control.
    QCOMPARE(console->findChildren<QShortcut *>().size(), 1);
    console->hide();
}

void TestScoreboardCompanion::aBoardKeptClosedFollowsTheGame()
{
    // No games file: what the board shows is what its model heard, with no
    // course to read back.
    ProgramRun run;
    QVERIFY(run.start(QString(), false));
    ConsoleWindow &console = *run.program.window();
    QTRY_COMPARE(console.findChildren<QShortcut *>().size(), 1);
    bool lastTurnEnded = false;
    QVERIFY(run.playFourThrows(&lastTurnEnded));
    QVERIFY(!run.companion->window());
    console.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&console));
    QTest::keyClick(&console, Qt::Key_F2);
    ScoreboardWindow *board = run.companion->window();
    QVERIFY(board && board->isVisible());
    // Opened after the turns, it shows every one of them: each player's
    // line ends at the total the console holds, and the turns add up.
    const QStringList players = console.game().roster().plyrlist();
    QCOMPARE(tableText(board->findChild<QTableView *>(u"standings"_s)).size(), players.size());
    QTRY_VERIFY(board->courseChart());
    const QHash<QString, QList<QPointF>> lines = linesOf(*board, players);
    qsizetype turns = 0;
    for (qsizetype i = 0; i < players.size(); ++i) {
        const QList<QPointF> line = lines.value(players.at(i));
        QVERIFY2(!line.isEmpty(), qPrintable(players.at(i)));
        QCOMPARE(line.last().y(), double(console.game().roster().scorelist().at(i)));
        turns += line.size() - 1;
    }
    QCOMPARE(turns, lastTurnEnded ? 4 : 3);
    console.hide();
}

void TestScoreboardCompanion::linkOptionsStillChecked()
{
    // Letting the program's option through lets no link option slip by.
    QCommandLineParser parser;
    Backends::addOptions(parser);
    ScoreboardCompanion::addOptions(parser);
    QVERIFY(parser.parse({"hogtumble", "--no-scoreboard", "--backend", "none", "--seed", "3"}));
    const Backends::Choice backend = Backends::makeBackend(parser);
    QVERIFY(!backend.link);
    QVERIFY(backend.error.startsWith(u"--seed belongs to the simulated room"_s));
}

void TestScoreboardCompanion::newGameTakesTheConsoleBackToStart()
{
    ProgramRun run;
    QVERIFY(run.start(m_dir.filePath(u"games.sqlite"_s), true));
    HostProgram &program = run.program;
    ScoreboardCompanion &companion = *run.companion;
    QTRY_VERIFY(companion.window() && companion.window()->isVisible());
    companion.window()->setConfirmer([](const QString &) { return true; });
    auto *start = program.window()->findChild<QWidget *>(u"START"_s);
    QTest::mouseClick(start, Qt::LeftButton);
    QVERIFY(!start->isVisible());
    QTest::mouseClick(companion.window()->findChild<QWidget *>(u"newGame"_s), Qt::LeftButton);
    QVERIFY(start->isVisible());
    QVERIFY(!program.window()->findChild<QWidget *>(u"regfrm"_s)->isVisible());
    program.window()->hide();
}

void TestScoreboardCompanion::aResumedGameIsShownAtOnce_data()
{
    QTest::addColumn<bool>("shownAtStart");
    QTest::newRow("shown at start") << true;
    QTest::newRow("kept closed, then F2") << false;
}

void TestScoreboardCompanion::aResumedGameIsShownAtOnce()
{
    QFETCH(bool, shownAtStart);
    const QString path = m_dir.filePath(u"resumed-%1.sqlite"_s.arg(shownAtStart));
    QList<ScoreboardModel::Standing> played;
    QStringList shown;
    QHash<QString, QList<QPointF>> chart;
    QStringList players;
    ScoreboardModel::Landings landed{};
    bool lastTurnEnded = false;
    {
        // The first run plays three turns and is gone without ending the game.
        ProgramRun run;
        QVERIFY(run.start(path, true, StoreOptions::OpenGame::NewGame));
        const ScoreboardModel &model = run.model;
        HostProgram &program = run.program;
        ScoreboardCompanion &companion = *run.companion;
        QTRY_VERIFY(companion.window() && companion.window()->isVisible());
        ConsoleWindow &console = *program.window();
        QVERIFY(run.playFourThrows(&lastTurnEnded));
        QVERIFY(model.inGameplay());
        QVERIFY(model.winner().isEmpty());
        played = model.standings();
        landed = model.landings(GameState::Odds::Easy);
        shown = tableText(companion.window()->findChild<QTableView *>(u"standings"_s));
        players = console.game().roster().plyrlist();
        QTRY_VERIFY(companion.window()->courseChart());
        chart = linesOf(*companion.window(), players);
        console.hide();
    }
    QCOMPARE(played.size(), 2);
    qint64 turns = 0;
    for (const ScoreboardModel::Standing &s : std::as_const(played))
        turns += s.turns;
    QCOMPARE(turns, lastTurnEnded ? 4 : 3);
    qint64 pigs = 0;
    for (qint64 n : landed)
        pigs += n;
    QCOMPARE(pigs, 8); // four throws

    // The next run resumes it: the scoreboard stands where the game stood,
    // turns, Pig Outs, best turns, the chart and the dice included.
    ProgramRun run;
    QVERIFY(run.start(path, shownAtStart, StoreOptions::OpenGame::Resume));
    const ScoreboardModel &model = run.model;
    HostProgram &program = run.program;
    ScoreboardCompanion &companion = *run.companion;
    if (!shownAtStart) {
        ConsoleWindow *console = program.window();
        QTRY_COMPARE(console->findChildren<QShortcut *>().size(), 1);
        console->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(console));
        QTest::keyClick(console, Qt::Key_F2);
    }
    QTRY_VERIFY(companion.window() && companion.window()->isVisible());
    QCOMPARE(model.standings(), played);
    auto *standings = companion.window()->findChild<QTableView *>(u"standings"_s);
    // The time since the prompt starts again with the run.
    const auto withoutAge = [](QStringList rows) {
        for (QString &row : rows)
            row = row.section(u", prompted"_s, 0, 0);
        return rows;
    };
    QCOMPARE(withoutAge(tableText(standings)), withoutAge(shown));
    QTRY_VERIFY(companion.window()->courseChart());
    QCOMPARE(linesOf(*companion.window(), players), chart);
    // This game's pigs, for the fair dice tab.
    QVERIFY(model.landings(GameState::Odds::Easy) == landed);
    program.window()->hide();
}

void TestScoreboardCompanion::closesWithTheConsole()
{
    ProgramRun run;
    QVERIFY(run.start(m_dir.filePath(u"games.sqlite"_s), true));
    HostProgram &program = run.program;
    ScoreboardCompanion &companion = *run.companion;
    QTRY_VERIFY(companion.window() && companion.window()->isVisible());
    const LoopEnd end = closeAndRunLoop(program.window());
    QCOMPARE(end.status, 0);
    QVERIFY(end.inTime);
    QVERIFY(!companion.window()->isVisible());
}

void TestScoreboardCompanion::chartsComeFromTheirModule()
{
    GameCourse course;
    course.start({u"Ann"_s});
    course.addPass(u"Ann"_s, 12, 12);
    course.addPass(u"Ann"_s, 18, 30);
    const std::unique_ptr<CourseView> drawn(ChartKit::courseView());
    drawn->follow(course, 50);
    QCOMPARE(drawn->line(u"Ann"_s), std::optional(QList<QPointF>{{0, 0}, {1, 12}, {2, 30}}));
    QCOMPARE(drawn->alertRule().value(0).y(), 50.0);

    // Without the module the scoreboard works on and says why there is no
    // chart.
    QTemporaryDir empty;
    ChartKit::setLoader(ScoreboardCompanion::chartsModule({empty.path()}));
    const std::unique_ptr<CourseView> missing(ChartKit::courseView());
    const std::unique_ptr<DiceBars> noBars(ChartKit::diceBars({u"Side"_s}));
    ChartKit::setLoader(ScoreboardCompanion::chartsModule({QStringLiteral(HOG_CHARTS_MODULE_DIR)}));
    missing->follow(course, 50);
    QCOMPARE(missing->line(u"Ann"_s), std::nullopt);
    for (QWidget *place : {static_cast<QWidget *>(missing.get()), static_cast<QWidget *>(noBars.get())}) {
        const QLabel *why = place->findChild<QLabel *>();
        QVERIFY(why);
        QVERIFY2(why->text().contains(u"cannot be drawn: cannot load the charts: "_s), qPrintable(why->text()));
    }
}

QTEST_MAIN(TestScoreboardCompanion)
#include "tst_scoreboardcompanion.moc"
