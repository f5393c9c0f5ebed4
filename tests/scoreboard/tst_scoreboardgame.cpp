// A whole game night on the console with the scoreboard beside it, tied as
// the program ties them and driven by the host's clicks and keys: the
// standings, who is to play, the registrations, a player who left, the
// winner, the chart and its CSV, New game and the games file behind it.
#include "app/scoreboardcompanion.h"
#include "consoleworld.h"
#include "tabletext.h"

#include "fakenighttime.h"
#include "game/gametexts.h"
#include "gamenight/gamehosttable.h"
#include "gamenight/gamenight.h"
#include "scoreboard/builtincharts.h"
#include "scoreboard/scoreboardmodel.h"
#include "scoreboard/scoreboardwindow.h"
#include "store/sqlitejournal.h"
#include "storefixture.h"
#include "support/scratchhome.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The scoreboard's model outlives the console that reports to it, and the
// journal the console that writes to it.
struct ScoreboardNight
{
    // Not attached, the scoreboard follows nothing until attach().
    explicit ScoreboardNight(const QString &gamesFile, ChatLink::Waiter waiter = {}, bool attached = true)
        : model([this] { return clock; })
        , world(std::move(waiter))
        , board(model, gamesFile)
    {
        opened = journal.open(gamesFile);
        world.window.recorder().setJournal(&journal);
        if (attached)
            attach();
        board.setConfirmer([this](const QString &question) {
            questions.append(question);
            return true;
        });
        board.show();
        exposed = QTest::qWaitForWindowExposed(&board);
    }

    // The current player chooses, the pigs land as given (easy odds) and
    // the host presses PIGS.
    bool roll(int pigOne, int pigTwo)
    {
        world.espToHost(current(), GameTexts::kRollTag);
        world.random.appendEasyThrow(pigOne, pigTwo);
        return world.click(u"PIGSbutton"_s);
    }
    bool bank()
    {
        world.espToHost(current(), GameTexts::kPassTag);
        return world.click(u"PIGSbutton"_s);
    }
    QString current() { return world.window.game().state().currentName; }
    void attach() { ScoreboardCompanion::attach(world.window, model, board); }

    bool clickBoard(const QString &name)
    {
        auto *button = board.findChild<QPushButton *>(name);
        if (!button || !button->isVisible())
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }

    // The standings table as the host reads it, a row a line.
    QStringList standingsShown() const { return tableText(board.findChild<QTableView *>(u"standings"_s)); }

    QDateTime clock = QDateTime(QDate(2026, 12, 24), QTime(20, 0), Qt::UTC);
    ScoreboardModel model;
    SqliteJournal journal;
    ConsoleWorld world;
    ScoreboardWindow board;
    QStringList questions;
    bool opened = false;
    bool exposed = false;
};

QString standing(int place, const QString &name, qint64 total, int turns, int pigOuts, qint64 best,
                 const QString &note = {}, bool current = false)
{
    return QStringList{QString::number(place),
                       current ? u"▶ "_s + name : name,
                       QString::number(total),
                       QString::number(turns),
                       QString::number(pigOuts),
                       QString::number(best),
                       note}
        .join(u'|');
}

QString toPlay(qint64 roll, qint64 seconds)
{
    return u"to play, roll "_s + QString::number(roll) + u", prompted "_s + ScoreboardModel::ageText(seconds)
        + u" ago"_s;
}

QList<QPointF> pointsOf(const QList<qint64> &totals)
{
    QList<QPointF> points{{0, 0}};
    for (qsizetype i = 0; i < totals.size(); ++i)
        points.append(QPointF(qreal(i + 1), qreal(totals[i])));
    return points;
}

QString csvOf(const QStringList &order, const QHash<QString, QList<qint64>> &totals)
{
    QString csv = u"player,turn,total\r\n"_s;
    for (const QString &name : order) {
        csv += name + u",0,0\r\n"_s;
        const QList<qint64> &list = totals.value(name);
        for (qsizetype i = 0; i < list.size(); ++i)
            csv += name + u',' + QString::number(i + 1) + u',' + QString::number(list[i]) + u"\r\n"_s;
    }
    return csv;
}

} // namespace

class TestScoreboardGame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void aWholeGameNight();
    void oneRosterForEveryList_data();
    void oneRosterForEveryList();
    void standingsShowABankWhileItsLinesGoOut();
    void thePromptAndTheTurnClockCountFromTheSameLine_data();
    void thePromptAndTheTurnClockCountFromTheSameLine();

private:
    ScratchHome m_dir;
};

void TestScoreboardGame::initTestCase()
{
    ChartKit::setLoader(builtInChartsLoader());
    QVERIFY(m_dir.isValid());
}

void TestScoreboardGame::aWholeGameNight()
{
    const QString gamesFile = m_dir.filePath(u"night.sqlite"_s);
    ScoreboardNight n(gamesFile);
    QVERIFY(n.opened);
    QVERIFY(n.exposed);
    ConsoleWorld &w = n.world;
    auto *status = n.board.findChild<QLabel *>(u"statusLine"_s);
    auto *banner = n.board.findChild<QLabel *>(u"winnerBanner"_s);
    QVERIFY(status && banner);
    QVERIFY(status->text().contains(u"Waiting for START"_s));

    // Registrations as each REGS finds them.
    w.registerPlayers({u"Truffle"_s, u"Bacon"_s});
    QVERIFY(w.click(u"START"_s));
    QVERIFY(w.click(u"REGSbutton"_s));
    QCOMPARE(n.model.registrations().count, 2);
    QStringList fresh = n.model.registrations().newNames;
    fresh.sort();
    QCOMPARE(fresh, (QStringList{u"Bacon"_s, u"Truffle"_s}));
    QVERIFY2(status->text().contains(u"Registered: 2 (new: "_s), qPrintable(status->text()));
    w.registerPlayers({u"Crackling"_s});
    QVERIFY(w.click(u"REGSbutton"_s));
    QCOMPARE(n.model.registrations().count, 3);
    QCOMPARE(n.model.registrations().newNames, QStringList{u"Crackling"_s});
    QVERIFY2(status->text().contains(u"Registered: 3 (new: Crackling)"_s), qPrintable(status->text()));
    QVERIFY(w.click(u"REGSbutton"_s));
    QVERIFY2(status->text().contains(u"Registered: 3 (nobody new)"_s), qPrintable(status->text()));

    // A door prize before the game, to be kept through New game.
    QVERIFY(w.click(u"showextra"_s));
    w.random.append({0.99});
    QVERIFY(w.click(u"DPdraw"_s));
    w.forgetSends();
    QVERIFY(w.click(u"DPlist"_s));
    const QStringList prizeWinners = w.sends();
    QCOMPARE(prizeWinners.size(), 3); // the head, one winner, the end
    // The alert amount typed as the host types it.
    auto *alert = w.find<QLineEdit>(u"ALERTset"_s);
    QVERIFY(alert);
    alert->setFocus();
    QTest::keyClick(alert, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(alert, u"60"_s);
    QTest::keyClick(alert, Qt::Key_Return);
    QCOMPARE(alert->text(), u"60"_s);

    QVERIFY(w.click(u"Command7"_s));
    QVERIFY(w.click(u"easy"_s));
    QVERIFY(w.click(u"Command8"_s));
    const QStringList order = w.window.game().roster().plyrlist();
    QCOMPARE(order.size(), 3);
    const QString a = order[0], b = order[1], c = order[2];
    QCOMPARE(n.current(), a);
    QCOMPARE(n.standingsShown(),
             (QStringList{standing(1, a, 0, 0, 0, 0, toPlay(0, 0), true), standing(1, b, 0, 0, 0, 0),
                          standing(1, c, 0, 0, 0, 0)}));

    QHash<QString, QList<qint64>> totals;
    auto chartHolds = [&n, &order, &totals]() -> QString {
        CourseView *chart = n.board.courseChart();
        if (!chart)
            return u"no chart"_s;
        for (const QString &name : order) {
            const std::optional<QList<QPointF>> line = chart->line(name);
            if (!line)
                return u"no line for "_s + name;
            if (*line != pointsOf(totals.value(name)))
                return name + u": the line holds "_s + QString::number(line->size()) + u" points, not the totals"_s;
        }
        return {};
    };

    // a: a Double Razorback, banked.
    QVERIFY(n.roll(1, 1));
    QCOMPARE(n.standingsShown().first(), standing(1, a, 0, 0, 0, 0, toPlay(20, 0), true));
    // Every throw prompts again; the time since keeps counting while the
    // room waits for the player.
    n.clock = n.clock.addSecs(7);
    QTRY_COMPARE(n.standingsShown().first(), standing(1, a, 0, 0, 0, 0, toPlay(20, 7), true));
    // The status line follows at the clock's next tick.
    QTRY_VERIFY(status->text().contains(a + u" to play, roll 20, prompted 7 s ago"_s));
    QVERIFY(n.bank());
    totals[a] = {20};
    QCOMPARE(n.current(), b);
    QCOMPARE(n.standingsShown(),
             (QStringList{standing(1, a, 20, 1, 0, 20), standing(2, b, 0, 0, 0, 0, toPlay(0, 0), true),
                          standing(2, c, 0, 0, 0, 0)}));
    QTRY_COMPARE(chartHolds(), QString());

    // b: 15 running, then a Pig Out.
    QVERIFY(n.roll(3, 1));
    n.clock = n.clock.addSecs(75);
    QTRY_COMPARE(n.standingsShown().at(1), standing(2, b, 0, 0, 0, 0, toPlay(15, 75), true));
    QVERIFY(n.roll(0, 5));
    totals[b] = {0};
    QCOMPARE(n.current(), c);
    QTRY_COMPARE(chartHolds(), QString());

    // c: 20 and 15, banked; b then leaves the room.
    QVERIFY(n.roll(1, 1));
    QVERIFY(n.roll(3, 1));
    QVERIFY(n.bank());
    totals[c] = {35};
    n.model.memberLeft(b);
    QCOMPARE(n.standingsShown(),
             (QStringList{standing(1, c, 35, 1, 0, 35), standing(2, a, 20, 1, 0, 20, toPlay(0, 0), true),
                          standing(3, b, 0, 1, 1, 0, ScoreboardModel::kLeftMark)}));
    QTRY_COMPARE(chartHolds(), QString());
    QVERIFY(banner->isHidden());

    // a: a Double Snouter, banked: 60 reaches the alert.
    QVERIFY(n.roll(3, 3));
    w.forgetSends();
    QVERIFY(n.bank());
    QVERIFY(w.sends().contains(u"SAY ALERT: "_s + a + u" has saved the required ammount: 60"_s));
    totals[a] = {20, 60};
    QVERIFY(banner->isVisible());
    QCOMPARE(banner->text(), u"Winner: "_s + a + u" — first to 60 points"_s);
    QCOMPARE(n.model.winner(), a);
    QTRY_COMPARE(chartHolds(), QString());
    QCOMPARE(n.board.courseChart()->alertRule().constFirst().y(), 60.0);

    // The game goes on if the host wants it to; the winner stays the first.
    QCOMPARE(n.current(), b);
    QVERIFY(n.roll(3, 1));
    QCOMPARE(w.find<QLabel>(u"RollTotal"_s)->text(), u"15"_s);
    QVERIFY(n.bank());
    totals[b] = {0, 15};
    QVERIFY(n.roll(3, 3));
    QVERIFY(n.roll(1, 1));
    QVERIFY(n.bank());
    totals[c] = {35, 95};
    QCOMPARE(n.standingsShown(),
             (QStringList{standing(1, c, 95, 2, 0, 60), standing(2, a, 60, 2, 0, 40, toPlay(0, 0), true),
                          standing(3, b, 15, 2, 1, 15, ScoreboardModel::kLeftMark)}));
    QCOMPARE(banner->text(), u"Winner: "_s + a + u" — first to 60 points"_s);
    QTRY_COMPARE(chartHolds(), QString());

    // The CSV, through its button, holds the same figures as the lines.
    const QString csvPath = m_dir.filePath(u"course.csv"_s);
    n.board.setFileChooser([&csvPath](const QString &, const QString &, const QString &) { return csvPath; });
    QVERIFY(n.clickBoard(u"exportCsv"_s));
    QFile csv(csvPath);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(csv.readAll()), csvOf(order, totals));

    // New game: asked first, then the console is back at START.
    const qint64 firstGame = n.journal.gameId();
    QVERIFY(firstGame > 0);
    const qint64 roundsHeard = w.window.game().state().roundCounter;
    QVERIFY(n.clickBoard(u"newGame"_s));
    QCOMPARE(n.questions.size(), 1);
    QVERIFY(n.questions.first().contains(u"won by "_s + a));
    QVERIFY(w.find(u"START"_s)->isVisible());
    for (const char *stage : {"regfrm", "regfrm2", "OddsSet", "OddsSet2", "hgtmainfrm", "RollStats"})
        QVERIFY2(!w.find(QString::fromLatin1(stage))->isVisible(), stage);
    QCOMPARE(w.window.game().roster().size(), 0);
    QCOMPARE(w.find<QListView>(u"plyrlist"_s)->model()->rowCount(), 0);
    QVERIFY(status->text().contains(u"Waiting for START"_s));
    QCOMPARE(n.standingsShown(), QStringList());
    // The kept game has ended in the games file; none is open.
    QVERIFY(!n.journal.hasGame());
    QVERIFY(!n.journal.unendedGame());
    QVERIFY(!StoreFixture::scalar(gamesFile, u"SELECT ended_at FROM games WHERE id = %1"_s.arg(firstGame)).isNull());
    QCOMPARE(StoreFixture::scalar(gamesFile, u"SELECT winner FROM games WHERE id = %1"_s.arg(firstGame)).toString(), a);
    // The door prize's winner stays a winner.
    w.forgetSends();
    QVERIFY(w.click(u"DPlist"_s));
    QCOMPARE(w.sends(), prizeWinners);

    // The next REGS begins a game of its own, on a history row of its own.
    w.registerPlayers({u"Chop"_s});
    QVERIFY(w.click(u"START"_s));
    QVERIFY(w.click(u"REGSbutton"_s));
    QCOMPARE(n.model.registrations().count, 4);
    QCOMPARE(n.model.registrations().newNames.size(), 4);
    QVERIFY(n.journal.hasGame());
    QVERIFY(n.model.winner().isEmpty());
    QVERIFY(!n.model.gameOver());
    QVERIFY(banner->isHidden());
    const qint64 secondGame = n.journal.gameId();
    QVERIFY(secondGame > firstGame);
    QVERIFY(w.click(u"Command7"_s));
    QVERIFY(w.click(u"easy"_s));
    QVERIFY(w.click(u"Command8"_s));
    // No marker repeats one the room heard.
    QCOMPARE(w.window.game().state().roundCounter, roundsHeard + 1);
    QVERIFY(n.roll(1, 1));
    QVERIFY(n.bank());

    n.board.tabs()->setCurrentIndex(ScoreboardWindow::kHistoryTab);
    auto *games = n.board.findChild<QTableWidget *>(u"historyGames"_s);
    QVERIFY(games);
    QCOMPARE(games->rowCount(), 2);
    // Newest first: players, rounds, winner.
    auto cell = [games](int row, int column) { return games->item(row, column)->text(); };
    QCOMPARE(cell(0, 2), u"4"_s);
    QCOMPARE(cell(0, 4), u"-"_s);
    QCOMPARE(cell(1, 2), u"3"_s);
    QCOMPARE(cell(1, 3), QString::number(roundsHeard));
    QCOMPARE(cell(1, 4), a);
    // The second game's rounds are its own three markers: the first prompt,
    // the one after the throw and the next player's.
    QCOMPARE(w.window.game().state().roundCounter, roundsHeard + 3);
    QCOMPARE(cell(0, 3), u"3"_s);
}

void TestScoreboardGame::oneRosterForEveryList_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("players"); // in turn order
    QTest::addColumn<QStringList>("standings");

    QTest::newRow("a rename, an impostor on the old nick")
        << u"rename"_s << QStringList{u"Hamlet"_s, u"Truffle"_s, u"Wilbur2"_s}
        << QStringList{standing(1, u"Hamlet"_s, 0, 0, 0, 0, toPlay(0, 0), true), standing(1, u"Truffle"_s, 0, 0, 0, 0),
                       standing(1, u"Wilbur2"_s, 0, 0, 0, 0)};
    QTest::newRow("a registration, a second REGS")
        << u"register Zelda"_s << QStringList{u"Hamlet"_s, u"Truffle"_s, u"Wilbur"_s, u"Zelda"_s}
        << QStringList{standing(1, u"Hamlet"_s, 0, 0, 0, 0), standing(1, u"Truffle"_s, 0, 0, 0, 0),
                       standing(1, u"Wilbur"_s, 0, 0, 0, 0), standing(1, u"Zelda"_s, 0, 0, 0, 0)};
    QTest::newRow("a removal") << u"remove"_s << QStringList{u"Hamlet"_s, u"Truffle"_s}
                               << QStringList{standing(1, u"Hamlet"_s, 0, 0, 0, 0, toPlay(0, 0), true),
                                              standing(1, u"Truffle"_s, 0, 0, 0, 0)};
    QTest::newRow("a bank") << u"bank"_s << QStringList{u"Hamlet"_s, u"Truffle"_s, u"Wilbur"_s}
                            << QStringList{standing(1, u"Hamlet"_s, 20, 1, 0, 20),
                                           standing(2, u"Truffle"_s, 0, 0, 0, 0, toPlay(0, 0), true),
                                           standing(2, u"Wilbur"_s, 0, 0, 0, 0)};
    QTest::newRow("a rename, then a bank by the renamed player")
        << u"rename; skip; skip; bank"_s << QStringList{u"Hamlet"_s, u"Truffle"_s, u"Wilbur2"_s}
        << QStringList{standing(1, u"Wilbur2"_s, 20, 1, 0, 20),
                       standing(2, u"Hamlet"_s, 0, 0, 0, 0, toPlay(0, 0), true), standing(2, u"Truffle"_s, 0, 0, 0, 0)};
}

// A bank is made before its lines go out to the room, one lag wait after
// another: the standings show its total from the start, beside the best turn
// and the course, which have it already.
void TestScoreboardGame::standingsShowABankWhileItsLinesGoOut()
{
    ScoreboardNight *night = nullptr;
    bool banking = false;
    QList<QStringList> seen; // the standings at each wait of the bank
    ScoreboardNight n(m_dir.filePath(u"held.sqlite"_s), [&](int) {
        if (banking && night)
            seen.append(night->standingsShown());
    });
    night = &n;
    QVERIFY(n.exposed);
    n.world.registerPlayers({u"Hamlet"_s, u"Truffle"_s});
    QVERIFY(n.world.toGameplay());
    QVERIFY(n.roll(1, 1));
    banking = true;
    QVERIFY(n.bank());
    banking = false;
    QVERIFY(!seen.isEmpty());
    for (const QStringList &rows : std::as_const(seen)) {
        // Place, name, total, turns, Pig Outs, best turn: a total is never
        // less than the best turn banked.
        for (const QString &row : rows) {
            const QStringList cells = row.split(u'|');
            QVERIFY2(cells.size() >= 6, qPrintable(row));
            QVERIFY2(cells[2].toLongLong() >= cells[5].toLongLong(), qPrintable(rows.join(u" / ")));
        }
        QVERIFY2(rows.first().startsWith(standing(1, u"Hamlet"_s, 20, 1, 0, 20).section(u'|', 0, 5)),
                 qPrintable(rows.join(u" / ")));
    }
}

void TestScoreboardGame::thePromptAndTheTurnClockCountFromTheSameLine_data()
{
    QTest::addColumn<bool>("attachedAtStart");
    QTest::newRow("the scoreboard open from the start") << true;
    // As after a resume, when the console's first paint comes while the
    // prompt said again waits out its lag delay.
    QTest::newRow("the scoreboard opened while the prompt goes out") << false;
}

// The time since the prompt and the time the turn clock leaves add up to the
// turn's time: both count from the marker said in the room, not from the
// moment the action decided it, however long its lines took to go out.
void TestScoreboardGame::thePromptAndTheTurnClockCountFromTheSameLine()
{
    QFETCH(bool, attachedAtStart);
    FakeTime time;
    ScoreboardNight *night = nullptr;
    bool attachAtNextWait = false;
    // Each line waits its lag delay on both clocks.
    ScoreboardNight n(
        m_dir.filePath(u"clock.sqlite"_s),
        [&](int milliseconds) {
            time.m_now += milliseconds;
            if (!night)
                return;
            night->clock = night->clock.addMSecs(milliseconds);
            if (std::exchange(attachAtNextWait, false))
                night->attach();
        },
        attachedAtStart);
    night = &n;
    QVERIFY(n.exposed);
    GameHostTable table(n.world.window.host());
    GameNight::Settings settings;
    settings.skipAfterMs = 30000;
    GameNight clock(table, time.nightTime(), settings);
    table.follow(clock);
    n.board.setGameNight(&clock);
    // A second a line, as the host sets it.
    n.world.find<QScrollBar>(u"HScroll1"_s)->setValue(5);
    n.world.registerPlayers({u"Hamlet"_s, u"Truffle"_s});
    QVERIFY(n.world.toGameplay());
    QVERIFY(n.roll(2, 2));
    // Hamlet's ROLL stands: the clock leaves him alone. Truffle's turn
    // comes with the bank, and with it the clock.
    QVERIFY(n.bank());
    QCOMPARE(n.current(), u"Truffle"_s);
    // A press with no choice yet prompts Truffle again.
    attachAtNextWait = !attachedAtStart;
    QVERIFY(n.world.click(u"PIGSbutton"_s));
    QVERIFY(!attachAtNextWait);
    const auto noteShown = [&n] {
        const QStringList rows = n.standingsShown();
        for (const QString &row : rows) {
            if (row.section(u'|', 1, 1) == u"▶ Truffle"_s)
                return row.section(u'|', 6);
        }
        return u"(Truffle not to play)"_s;
    };
    // The marker is said with the action's last line: from there on the two
    // count, the prompt's age down to the second, the time left up to it.
    const QList<std::pair<qint64, QString>> steps = {
        {0, u"prompted 0 s ago; 30 s left"_s},
        {500, u"prompted 0 s ago; 30 s left"_s},
        {12000, u"prompted 12 s ago; 18 s left"_s},
        {1000, u"prompted 13 s ago; 17 s left"_s},
    };
    for (const auto &[step, expected] : steps) {
        time.advance(step);
        n.clock = n.clock.addMSecs(step);
        n.board.hide();
        n.board.show();
        QCOMPARE(noteShown(), u"to play, roll 0, "_s + expected);
    }
}

// The console's players list, its fixes list and the scoreboard's standings
// are views of one model: a change to the roster shows in all three at once,
// with the scoreboard open.
void TestScoreboardGame::oneRosterForEveryList()
{
    QFETCH(QString, change);
    QFETCH(QStringList, players);
    QFETCH(QStringList, standings);

    ScoreboardNight n(m_dir.filePath(u"lists.sqlite"_s));
    QVERIFY(n.exposed);
    ConsoleWorld &w = n.world;
    QCOMPARE(n.model.standingsModel().roster(), &w.window.host().rosterModel());
    w.registerPlayers({u"Hamlet"_s, u"Truffle"_s, u"Wilbur"_s});
    if (change.startsWith(u"register")) {
        QVERIFY(w.toRegistration());
        QVERIFY(w.clickAll({u"REGSbutton"_s, u"showextra"_s}));
    } else {
        QVERIFY(w.toGameplay());
        // A press that finds no choice yet brings the Fix button.
        QVERIFY(w.clickAll({u"PIGSbutton"_s, u"showextra"_s, u"showfix"_s}));
    }
    for (const QString &step : change.split(u"; "_s)) {
        if (step.startsWith(u"register ")) {
            w.registerPlayers({step.section(u' ', 1)});
            QVERIFY(w.click(u"REGSbutton"_s));
        } else if (step == u"rename") {
            w.link.fireRename("Wilbur", "Wilbur2");
            w.link.fireRename("Mal", "Wilbur");
        } else if (step == u"remove") {
            QVERIFY(w.clickEntry(u"fixlist"_s, 2));
            QVERIFY(w.click(u"Remove"_s));
        } else if (step == u"skip") {
            QVERIFY(w.click(u"Skip"_s));
        } else {
            QVERIFY(n.roll(1, 1));
            QVERIFY(n.bank());
        }
    }
    QCOMPARE(entriesOf(w.find<QListView>(u"plyrlist"_s)), players);
    QCOMPARE(entriesOf(w.find<QListView>(u"fixlist"_s)), players);
    QCOMPARE(n.standingsShown(), standings);
    QCOMPARE(w.window.game().roster().plyrlist(), players);
}

QTEST_MAIN(TestScoreboardGame)
#include "tst_scoreboardgame.moc"
