// The scoreboard's model against games told step by step, as the console
// reports them: the standings, the current player, registrations, the room's
// members, the winner and every player's course.
#include "game/roster.h"
#include "gamescript.h"
#include "host/rostermodel.h"
#include "scoreboard/scoreboardmodel.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// "place name total turns pigouts best [*]" per row, '*' on the current player.
QStringList describe(const QList<ScoreboardModel::Standing> &rows)
{
    QStringList out;
    for (const ScoreboardModel::Standing &s : rows) {
        // arg() fills the lowest marker still left, so the chain must follow the order of the
        // markers, and a name must hold no text like "%3". The star brings its own space, so other
        // rows end right after the best turn.
        out.append(u"%1 %2 %3 %4 %5 %6%7"_s.arg(s.place)
                       .arg(s.name)
                       .arg(s.total)
                       .arg(s.turns)
                       .arg(s.pigOuts)
                       .arg(s.bestTurn)
                       .arg(s.current ? u" *"_s : QString()));
    }
    return out;
}

// A clock the test moves by hand. fn() captures this object's address, so a Clock must stay where
// it is and outlive the model that reads it: declare it before the model.
struct Clock
{
    // Fixed and in UTC, so that neither the machine's time zone nor the moment of the run can
    // change a result.
    QDateTime now = QDateTime(QDate(2026, 12, 24), QTime(20, 0), QTimeZone::utc());
    ScoreboardModel::Clock fn()
    {
        // Reads the member at each call rather than a copy, so a later change to now is what the
        // model sees next.
        return [this] { return now; };
    }
};

// The names come unsorted on purpose: the seats are Ann, Bo, Cy. After the last step Ann is the
// current player with nothing rolled, which is where the scripts that append to this begin.
const QString kThreePlayers = u"regs Ann Cy Bo; close; odds normal"_s;

} // namespace

// Each test builds a model or a course of its own, so no state passes from one to another and they
// can run singly or in any order. A slot ending in _data supplies the rows for the slot of the
// same name.
class TestScoreboardModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void standings_data();
    void standings();
    void currentPlayerAndPromptAge();
    void registrations();
    void membersWhoLeftOrRenamed();
    void marksFollowTheSeat_data();
    void marksFollowTheSeat();
    void standingsOutliveTheRosterTheyShow();
    void winnerIsTheFirstToReachTheAlert();
    void courseHoldsTheTotalsAfterEachTurn();
    void courseFollowsTheSeatThroughARename();
    void courseCsvRunsNoFormula();
    void newGameStartsAfresh();
    void courseCsvQuotesNames();
    void courseTopsAreTheLargestNotTheLatest();
    void statusLineCarriesTheLink();
    void statusLineSaysWhoIsToPlay_data();
    void statusLineSaysWhoIsToPlay();
};

void TestScoreboardModel::standings_data()
{
    // The column names and types must match the QFETCH lines in standings(), or the fetch fails
    // when the test runs.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("expected");

    // Players are listed while registration is still open, but no row has the star because nobody
    // has been prompted.
    QTest::newRow("registered, before the close") << u"regs Ann Bo"_s << QStringList{"1 Ann 0 0 0 0", "1 Bo 0 0 0 0"};
    QTest::newRow("first turn") << kThreePlayers << QStringList{"1 Ann 0 0 0 0 *", "1 Bo 0 0 0 0", "1 Cy 0 0 0 0"};
    // 5 + 10 are banked as one turn of 15. Bo and Cy tie at 0, so both take place 2 and stay in
    // seat order.
    QTest::newRow("a bank ranks first") << kThreePlayers + u"; roll 5 0 0; roll 10 1 1; pass"_s
                                        << QStringList{"1 Ann 15 1 0 15", "2 Bo 0 0 0 0 *", "2 Cy 0 0 0 0"};
    // Ann loses the 5 she had rolled, yet the turn counts: one turn, one Pig Out, best 0. Bo's
    // single point then puts him ahead of her, and she shares place 2 with Cy.
    QTest::newRow("a Pig Out is a turn without points")
        << kThreePlayers + u"; roll 5 0 0; pigout 0 5; roll 1 0 0; pass"_s
        << QStringList{"1 Bo 1 1 0 1", "2 Ann 0 1 1 0", "2 Cy 0 0 0 0 *"};
    // The two skips after a pass bring the turn back to Ann, who banks 20, 5 and 30: total 55 in
    // three turns, best 30.
    QTest::newRow("best turn is the most banked at once")
        << kThreePlayers + u"; roll 20 2 2; pass; skip; skip; roll 5 0 0; pass; skip; skip; roll 30 3 3; pass"_s
        << QStringList{"1 Ann 55 3 0 30", "2 Bo 0 0 0 0 *", "2 Cy 0 0 0 0"};
    // The best turn stays when a smaller bank comes after it.
    QTest::newRow("best turn when the largest bank is not the last")
        << kThreePlayers + u"; roll 30 3 3; pass; skip; skip; roll 5 0 0; pass"_s
        << QStringList{"1 Ann 35 2 0 30", "2 Bo 0 0 0 0 *", "2 Cy 0 0 0 0"};
    // Three skips go once round the table, so Ann is current again and every count is still 0.
    QTest::newRow("a skip is no turn played")
        << kThreePlayers + u"; skip; skip; skip"_s << QStringList{"1 Ann 0 0 0 0 *", "1 Bo 0 0 0 0", "1 Cy 0 0 0 0"};
    QTest::newRow("a re-prompt keeps the turn") << kThreePlayers + u"; reprompt; reprompt; roll 5 0 0; pass"_s
                                                << QStringList{"1 Ann 5 1 0 5", "2 Bo 0 0 0 0 *", "2 Cy 0 0 0 0"};
    // Places are worked out over those who remain: Bo's 7 moves up to place 1, and Cy, who was to
    // play, keeps the turn.
    QTest::newRow("a removed player leaves the standings")
        << kThreePlayers + u"; roll 5 0 0; pass; roll 7 0 0; pass; remove Ann"_s
        << QStringList{"1 Bo 7 1 0 7", "2 Cy 0 0 0 0 *"};
    // Ann and Bo share place 1 with 5 points each, so Cy comes third, not second: a place is one
    // more than the number of players with a higher total.
    QTest::newRow("equal totals share a place")
        << kThreePlayers + u"; roll 5 0 0; pass; roll 5 0 0; pass; roll 1 0 0; pass"_s
        << QStringList{"1 Ann 5 1 0 5 *", "1 Bo 5 1 0 5", "3 Cy 1 1 0 1"};
}

void TestScoreboardModel::standings()
{
    QFETCH(QString, script);
    QFETCH(QStringList, expected);
    ScoreboardModel model;
    GameScript game(model);
    QString bad;
    // The text the script leaves in bad becomes the failure message, which tells a script that did
    // not run from standings that came out wrong.
    QVERIFY2(game.run(script, &bad), qPrintable(bad));
    QCOMPARE(describe(model.standings()), expected);
}

void TestScoreboardModel::currentPlayerAndPromptAge()
{
    Clock clock;
    ScoreboardModel model(clock.fn());
    GameScript game(model);
    QVERIFY(game.run(u"regs Ann Bo"_s));
    QCOMPARE(model.currentPlayer(), QString());
    // No prompt yet is an empty optional, not 0, which would mean prompted just now.
    QCOMPARE(model.secondsSincePrompt(), std::nullopt);
    QVERIFY(game.run(u"close; odds easy"_s));
    QCOMPARE(model.currentPlayer(), u"Ann"_s);
    clock.now = clock.now.addSecs(75);
    QCOMPARE(model.secondsSincePrompt(), 75);
    // Each marker prompts anew, the same player or the next.
    QVERIFY(game.run(u"roll 12 2 2"_s));
    // The roll counts as a new prompt at the clock's present time, so the 75 seconds are gone
    // although Ann is still to play.
    QCOMPARE(model.secondsSincePrompt(), 0);
    QCOMPARE(model.runningRoll(), 12);
    clock.now = clock.now.addSecs(9);
    QVERIFY(game.run(u"reprompt"_s));
    QCOMPARE(model.secondsSincePrompt(), 0);
    clock.now = clock.now.addSecs(40);
    QVERIFY(game.run(u"pass"_s));
    QCOMPARE(model.currentPlayer(), u"Bo"_s);
    // The pass banks the 12 and hands over to Bo, whose running roll starts from 0.
    QCOMPARE(model.runningRoll(), 0);
    clock.now = clock.now.addSecs(125);
    QCOMPARE(model.secondsSincePrompt(), 125);
    // 125 s is shown as 2 min 5 s: whole minutes first, then the 5 seconds left over.
    QVERIFY(model.statusLine().contains(u"Bo to play, roll 0, prompted 2 min 5 s ago"_s));
    // A change of the window alone prompts nobody.
    model.viewChanged(game.snapshot());
    // The same state is reported again through viewChanged, so a repaint or a resent view must not
    // set the age back to 0.
    QCOMPARE(model.secondsSincePrompt(), 125);
}

void TestScoreboardModel::registrations()
{
    ScoreboardModel model;
    GameScript game(model);
    QVERIFY(game.run(u"regs Ann Bo"_s));
    // scans counts the REGS reports and count the names registered, so one report of two names
    // gives 1 and 2.
    QCOMPARE(model.registrations().scans, 1);
    QCOMPARE(model.registrations().count, 2);
    QCOMPARE(model.registrations().newNames, (QStringList{"Ann", "Bo"}));
    QVERIFY(game.run(u"regs Ann Bo Cy Al"_s));
    QCOMPARE(model.registrations().scans, 2);
    QCOMPARE(model.registrations().count, 4);
    // The new names are those the report before did not have, in sorted order: "Cy Al" comes back
    // as Al, Cy.
    QCOMPARE(model.registrations().newNames, (QStringList{"Al", "Cy"}));
    QVERIFY(model.statusLine().contains(u"Registered: 4 (new: Al, Cy)"_s));
    // A shorter report takes nobody out: the count stays at 4 below, and the list of new names
    // empties.
    QVERIFY(game.run(u"regs Ann"_s));
    QCOMPARE(model.registrations().newNames, QStringList());
    QVERIFY(model.statusLine().contains(u"Registered: 4 (nobody new)"_s));
}

void TestScoreboardModel::membersWhoLeftOrRenamed()
{
    ScoreboardModel model;
    GameScript game(model);
    QVERIFY(game.run(kThreePlayers));
    model.memberLeft(u"Bo"_s);
    model.memberRenamed(u"Cy"_s, u"Cyrus"_s);
    model.memberLeft(u"Stranger"_s); // not playing: marks nothing shown
    QHash<QString, QString> marks;
    for (const auto &s : model.standings())
        marks.insert(s.name, s.mark);
    QCOMPARE(marks.value(u"Ann"_s), QString());
    QCOMPARE(marks.value(u"Bo"_s), u"left the room — skip or remove?"_s);
    QCOMPARE(marks.value(u"Cy"_s), u"now called Cyrus — skip or remove?"_s);
    // Three rows and no fourth: the stranger who left has not been added to the standings.
    QCOMPARE(marks.size(), 3);
    // Back in the room, or back under the roster's name: nothing to do.
    model.memberJoined(u"Bo"_s);
    // Renaming back to the name on the roster clears the mark, just as Bo's return cleared his.
    model.memberRenamed(u"Cyrus"_s, u"Cy"_s);
    for (const auto &s : model.standings())
        QVERIFY2(s.mark.isEmpty(), qPrintable(s.name));

    // Accounts, where the network tells them: beside the name, through a
    // rename, gone at a log-out.
    model.memberAccount(u"Ann"_s, u"annacct"_s);
    model.memberAccount(u"Cy"_s, u"cyacct"_s);
    model.memberRenamed(u"Cy"_s, u"Cyrus"_s);
    // An empty account stands for a log-out and removes the one set above.
    model.memberAccount(u"Ann"_s, QString());
    QHash<QString, QString> accounts;
    for (const auto &s : model.standings())
        accounts.insert(s.name, s.account);
    QCOMPARE(accounts.value(u"Ann"_s), QString());
    QCOMPARE(accounts.value(u"Bo"_s), QString());
    // The account moved with the member to the nick Cyrus, while the seat is still called Cy, so
    // the seat shows none until the nick matches again.
    QCOMPARE(accounts.value(u"Cy"_s), QString());
    model.memberRenamed(u"Cyrus"_s, u"Cy"_s);
    for (const auto &s : model.standings())
        accounts.insert(s.name, s.account);
    // The second loop overwrites the entries of the first, so this reads the account after the
    // rename back: it was kept all the while under the other nick.
    QCOMPARE(accounts.value(u"Cy"_s), u"cyacct"_s);
}

void TestScoreboardModel::marksFollowTheSeat_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("marks"); // "name: mark" by place

    const QString left = ScoreboardModel::kLeftMark;
    // Mal now bears the name on the seat, but the player who sat there is still gone. A mark
    // looked up by nick would vanish here.
    QTest::newRow("an impostor takes the nick of one who left")
        << u"left Bo; nick Mal Bo"_s << QStringList{u"Ann: "_s, u"Bo: "_s + left, u"Cy: "_s};
    // A mark tied to the nick would now move on to Mal2 and turn Bo's into a "now called" one; it
    // must stay as it was.
    QTest::newRow("and renames away again")
        << u"left Bo; nick Mal Bo; nick Bo Mal2"_s << QStringList{u"Ann: "_s, u"Bo: "_s + left, u"Cy: "_s};
    // A join clears a mark in the "back in the room" row, but here the real Cy is present as
    // Cyrus, so somebody joining as Cy must not clear it.
    QTest::newRow("an impostor joins under the old nick of one who renamed")
        << u"nick Cy Cyrus; joined Cy"_s
        << QStringList{u"Ann: "_s, u"Bo: "_s, u"Cy: now called Cyrus — skip or remove?"_s};
    // With Ann gone Cy moves from the third seat to the second, so the mark has to move with the
    // player and not stay with the index.
    QTest::newRow("another seat removed") << u"left Cy; remove Ann"_s << QStringList{u"Bo: "_s, u"Cy: "_s + left};
    QTest::newRow("back in the room") << u"left Bo; joined Bo"_s << QStringList{u"Ann: "_s, u"Bo: "_s, u"Cy: "_s};
    // Once the seat bears the new nick there is no difference left to point out, and the mark
    // goes.
    QTest::newRow("the roster follows the rename")
        << u"nick Cy Cyrus; follow Cy Cyrus"_s << QStringList{u"Ann: "_s, u"Bo: "_s, u"Cyrus: "_s};
    QTest::newRow("the seat renamed after its player left")
        << u"left Cy; follow Cy Cyrus"_s << QStringList{u"Ann: "_s, u"Bo: "_s, u"Cyrus: "_s + left};
}

// A mark is the seat's: whoever takes the nick afterwards changes nothing.
void TestScoreboardModel::marksFollowTheSeat()
{
    QFETCH(QString, steps);
    QFETCH(QStringList, marks);
    ScoreboardModel model;
    GameScript game(model);
    QVERIFY(game.run(kThreePlayers));
    // The separator is a semicolon and exactly one space, and the words within a step are parted
    // by single spaces; the rows above must keep to that.
    for (const QString &step : steps.split(u"; "_s)) {
        const QStringList w = step.split(u' ');
        if (w[0] == u"left") {
            model.memberLeft(w[1]);
        } else if (w[0] == u"joined") {
            model.memberJoined(w[1]);
        } else if (w[0] == u"nick") {
            model.memberRenamed(w[1], w[2]);
        } else if (w[0] == u"follow") {
            // The game renames the seat, as it does for its players.
            GameState renamed = game.snapshot();
            // indexOf gives -1 for a name with no seat, so a follow step must name a player who is
            // seated at that point.
            renamed.players[renamed.players.indexOf(w[1])] = w[2];
            // The rename arrives as a changed name at the same index, with no action reported, so
            // the model has to find it by comparing the seats.
            model.viewChanged(renamed);
        } else {
            QVERIFY2(game.run(step), qPrintable(step));
        }
    }
    // Nobody has scored, so everyone ties at place 1 and the rows come in seat order, which is the
    // order expected above.
    QStringList shown;
    for (const ScoreboardModel::Standing &s : model.standings())
        shown.append(s.name + u": "_s + s.mark);
    QCOMPARE(shown, marks);
}

// The console's roster goes before the scoreboard at the program's end: the
// standings go on from the game's reports.
void TestScoreboardModel::standingsOutliveTheRosterTheyShow()
{
    ScoreboardModel model;
    GameScript game(model);
    Roster roster;
    roster.rebuild({u"Zed"_s});
    // Held by pointer so that the test can destroy it while the model still lives.
    auto shared = std::make_unique<RosterModel>(roster);
    model.setRoster(shared.get());
    QVERIFY(game.run(kThreePlayers + u"; roll 5 0 0; pass"_s));
    // While a roster is set, its players are what the standings show: Zed alone, though the game
    // being reported has three others.
    QCOMPARE(describe(model.standings()), QStringList{u"1 Zed 0 0 0 0"_s});
    model.memberLeft(u"Zed"_s);
    shared.reset();
    // The model must no longer point at the destroyed roster but have another in its place.
    QVERIFY(model.standingsModel().roster());
    // Ann's 5 points were banked while Zed was on show, so the model must have followed the game's
    // reports all along.
    QCOMPARE(describe(model.standings()), (QStringList{"1 Ann 5 1 0 5", "2 Bo 0 0 0 0 *", "2 Cy 0 0 0 0"}));
    QVERIFY(game.run(u"roll 7 0 0; pass"_s));
    QCOMPARE(describe(model.standings()), (QStringList{"1 Bo 7 1 0 7", "2 Ann 5 1 0 5", "3 Cy 0 0 0 0 *"}));
}

void TestScoreboardModel::winnerIsTheFirstToReachTheAlert()
{
    ScoreboardModel model;
    QSignalSpy found(&model, &ScoreboardModel::winnerFound);
    GameScript game(model);
    // 15 and 19 both fall short of 20, so there is no winner yet.
    QVERIFY(game.run(u"alert 20; "_s + kThreePlayers + u"; roll 15 0 0; pass; roll 19 0 0; pass"_s));
    QCOMPARE(model.winner(), QString());
    QCOMPARE(model.alertAmount(), 20);
    // As the game reads the box: a fraction rounds down, a word is no amount.
    QVERIFY(game.run(u"alert 99.5"_s));
    QCOMPARE(model.alertAmount(), 99);
    QVERIFY(game.run(u"alert 1e2"_s));
    QCOMPARE(model.alertAmount(), std::nullopt);
    // Put back before Cy's bank, since the amount was just left unset.
    QVERIFY(game.run(u"alert 20"_s));
    QVERIFY(game.run(u"roll 25 1 1; pass"_s)); // Cy reaches it first
    QCOMPARE(model.winner(), u"Cy"_s);
    // Ann gets to 15 + 30 = 45, more than Cy's 25, and Bo to 19 + 1 = 20. Neither a higher total
    // nor reaching the alert later replaces the first winner.
    QVERIFY(game.run(u"roll 30 1 1; pass; roll 1 0 0; pass"_s)); // Ann and Bo reach it later
    QCOMPARE(model.winner(), u"Cy"_s);
    QCOMPARE(found.count(), 1);
    QCOMPARE(found.first().first().toString(), u"Cy"_s);
    model.gameEnded(u"Cy"_s);
    QVERIFY(model.gameOver());
    // The end of the game sets gameOver but does not announce the winner a second time.
    QCOMPARE(found.count(), 1);
}

void TestScoreboardModel::courseHoldsTheTotalsAfterEachTurn()
{
    ScoreboardModel model;
    QSignalSpy turns(&model, &ScoreboardModel::turnEnded);
    GameScript game(model);
    // Totals by turn: Ann 5, 7; Bo 0, 4; Cy 12, 18. That is six turns: the skip adds none, and
    // Bo's two still count after his removal.
    QVERIFY(game.run(kThreePlayers
                     + u"; roll 5 0 0; pass; pigout 0 5; roll 9 1 1; roll 3 0 0; pass;"
                       " skip; roll 4 0 0; pass; roll 6 0 0; pass; remove Bo; roll 2 0 0; pass"_s));
    const GameCourse &course = model.course();
    QCOMPARE(course.players(), (QStringList{"Ann", "Bo", "Cy"}));
    const auto totals = game.totalsAfterTurns();
    for (const QString &name : course.players()) {
        const GameCourse::Player *p = course.player(name);
        QVERIFY(p);
        QList<qint64> seen;
        // The first point is the start at turn 0 with total 0, which the script's own tally does
        // not have.
        for (const GameCourse::Point &point : p->points.mid(1))
            seen.append(point.total);
        QCOMPARE(seen, totals.value(name));
        QCOMPARE(p->points.first(), (GameCourse::Point{0, 0}));
        // A point's turn number equals its index, so a skip leaves no gap in a player's line.
        for (qsizetype i = 0; i < p->points.size(); ++i)
            QCOMPARE(p->points[i].turn, i);
    }
    QCOMPARE(turns.count(), course.turnsPlayed());
    QCOMPARE(course.turnsPlayed(), 6);
}

// The game renames a seat when its player takes a new nick: the turns played
// under the old one stay the player's.
void TestScoreboardModel::courseFollowsTheSeatThroughARename()
{
    ScoreboardModel model;
    QSignalSpy redraw(&model, &ScoreboardModel::courseRenamed);
    GameScript game(model);
    QVERIFY(game.run(kThreePlayers
                     + u"; roll 20 0 0; pass; rename Ann Anna; roll 5 0 0; pass; pigout 0 5;"
                       " roll 15 0 0; pass; rename Bo Cy2"_s));
    const GameCourse &course = model.course();
    // Cy2 keeps Bo's place before Cy, where sorting by name would put it after.
    QCOMPARE(course.players(), (QStringList{"Anna", "Cy2", "Cy"}));
    QCOMPARE(course.player(u"Ann"_s), nullptr);
    const GameCourse::Player *anna = course.player(u"Anna"_s);
    QVERIFY(anna);
    QCOMPARE(anna->turns, 2);
    QCOMPARE(anna->bestTurn, 20);
    // 20 banked as Ann and 15 as Anna make one line that ends at 35.
    QCOMPARE(anna->points.constLast().total, 35);
    QCOMPARE(course.lastPlayer(), u"Anna"_s);
    QCOMPARE(describe(model.standings()),
             (QStringList{u"1 Anna 35 2 0 20"_s, u"2 Cy2 5 1 0 5 *"_s, u"3 Cy 0 1 1 0"_s}));
    QVERIFY(course.csv().contains(u"Anna,2,35\r\n"_s));
    QVERIFY(!course.csv().contains(u"Ann,"_s));
    // One signal for each of the two renames.
    QCOMPARE(redraw.count(), 2);
}

void TestScoreboardModel::courseCsvQuotesNames()
{
    GameCourse course;
    // One name for each character that forces a CSV field into quotes: a comma, a quote and a line
    // break.
    const QString comma = u"Ann, the elder"_s, quote = u"Bo \"Pig\" Bo"_s, broken = u"Cy\nand more"_s;
    course.start({comma, quote, broken, u"Di"_s});
    course.addPass(comma, 15, 15);
    course.addPigOut(quote, 0);
    course.addPass(broken, 5, 5);
    // Quotes within a name are doubled and its line break stays a bare \n, while rows end in \r\n.
    // Di needs no quotes and, having played no turn, has just the starting row.
    QCOMPARE(course.csv(),
             u"player,turn,total\r\n"
             u"\"Ann, the elder\",0,0\r\n\"Ann, the elder\",1,15\r\n"
             u"\"Bo \"\"Pig\"\" Bo\",0,0\r\n\"Bo \"\"Pig\"\" Bo\",1,0\r\n"
             u"\"Cy\nand more\",0,0\r\n\"Cy\nand more\",1,5\r\n"
             u"Di,0,0\r\n"_s);
}

void TestScoreboardModel::courseTopsAreTheLargestNotTheLatest()
{
    // The leader ends a turn first; the chart's axes must still hold them.
    GameCourse course;
    course.start({u"Ann"_s, u"Bo"_s});
    course.addPass(u"Ann"_s, 80, 80);
    course.addPass(u"Ann"_s, 10, 90);
    course.addPigOut(u"Bo"_s, 0);
    // Bo's turn is the latest, with total 0 after one turn; taking the tops from it would give 0
    // and 1 instead of 90 and 2.
    QCOMPARE(course.highestTotal(), 90);
    QCOMPARE(course.longestTurns(), 2);
    QCOMPARE(course.turnsPlayed(), 3);
}

void TestScoreboardModel::newGameStartsAfresh()
{
    ScoreboardModel model;
    {
        // The block ends the first script before the second starts, so that a single game reports
        // to the model at a time.
        GameScript game(model);
        QVERIFY(game.run(u"alert 5; "_s + kThreePlayers + u"; roll 5 0 0; pass"_s));
        QCOMPARE(model.winner(), u"Ann"_s);
        model.memberLeft(u"Bo"_s);
        model.gameEnded(model.winner());
    }
    GameScript next(model);
    // The first REGS after the end of a game begins the next one, and all that belonged to the
    // last is cleared by it.
    QVERIFY(next.run(u"regs Bo Di"_s));
    QCOMPARE(model.winner(), QString());
    QVERIFY(!model.gameOver());
    QCOMPARE(model.course().players(), QStringList());
    QCOMPARE(model.landings(GameState::Odds::Normal), (ScoreboardModel::Landings{}));
    // Bo counts as new again although he played the game before.
    QCOMPARE(model.registrations().newNames, (QStringList{"Bo", "Di"}));
    // Who left the room is still gone.
    QCOMPARE(model.standings().first().mark, ScoreboardModel::kLeftMark);
}

void TestScoreboardModel::statusLineCarriesTheLink()
{
    ScoreboardModel model;
    QVERIFY(model.statusLine().startsWith(u"Link: no report"_s));
    model.linkStateChanged(u"down: connection refused by irc.example.net"_s);
    QVERIFY(model.statusLine().startsWith(u"Link: down: connection refused by irc.example.net"_s));
    model.linkStateChanged(u"up as HogHost on #pigs"_s);
    QVERIFY(model.statusLine().startsWith(u"Link: up as HogHost on #pigs"_s));
}

// Runs without a GUI application, so these tests need no display. The test bodies further down are
// still found, as the class above declares them.
QTEST_GUILESS_MAIN(TestScoreboardModel)
// Export CSV… writes what csv() makes: a nick a spreadsheet would run comes
// out as text.
void TestScoreboardModel::courseCsvRunsNoFormula()
{
    GameCourse course;
    course.start({"=1+1", "@SUM(1)"});
    course.addPass("=1+1", 5, 5);
    course.addPigOut("@SUM(1)", 0);
    // The apostrophe in front makes a spreadsheet take the field as text. It is on every row of
    // the player, the starting row included.
    QCOMPARE(course.csv(), QString("player,turn,total\r\n'=1+1,0,0\r\n'=1+1,1,5\r\n'@SUM(1),0,0\r\n'@SUM(1),1,0\r\n"));
}

#include "tst_scoreboardmodel.moc"

void TestScoreboardModel::statusLineSaysWhoIsToPlay_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("nameless");
    QTest::addColumn<QString>("says");

    QTest::newRow("a player to play") << kThreePlayers + u"; roll 5 0 0"_s << false << u"Ann to play, roll 5"_s;
    // Ann was to play; her removal passes the turn to Bo, so the line names him and not an empty
    // seat.
    QTest::newRow("the current one taken out") << kThreePlayers + u"; remove Ann"_s << false << u"Bo to play, roll 0"_s;
    QTest::newRow("everyone taken out") << kThreePlayers + u"; remove Ann; remove Bo; remove Cy"_s << false
                                        << u"Nobody on the roster: nobody to play"_s;
    // The same script as a normal first turn; the nameless flag then blanks the current name to
    // make a state with players but nobody prompted.
    QTest::newRow("nobody prompted") << kThreePlayers << true << u"Nobody to play yet"_s;
    QTest::newRow("the odds for three") << u"regs Ann Cy Bo; close"_s << false << u"3 players; choosing the odds"_s;
    QTest::newRow("the odds for one") << u"regs Ann; close"_s << false << u"1 player; choosing the odds"_s;
}

void TestScoreboardModel::statusLineSaysWhoIsToPlay()
{
    QFETCH(QString, script);
    QFETCH(bool, nameless);
    QFETCH(QString, says);
    ScoreboardModel model;
    GameScript game(model);
    QVERIFY(game.run(script));
    if (nameless) {
        // Works on a copy of the script's state and sends it as a change of view, leaving the
        // script's own game as it was.
        GameState state = game.snapshot();
        state.currentName.clear();
        model.viewChanged(state);
    }
    const QString line = model.statusLine();
    const QStringList parts = line.split(u"   ·   "_s);
    // The link's part and the game's part, split at the dot with three spaces on either side. A
    // third part would make the test look at the wrong one.
    QCOMPARE(parts.size(), 2);
    // Compares the beginning alone, because text such as the prompt's age may follow.
    QVERIFY2(parts[1].startsWith(says), qPrintable(line));
    // Never a turn without a name.
    QVERIFY2(!parts[1].startsWith(u' ') && !parts[1].startsWith(u"to play"_s), qPrintable(line));
}
