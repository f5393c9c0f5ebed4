// Door prizes: who can be drawn, which draw picks whom, and the winners
// listing.
#include "host/doorprizes.h"

#include "support/testworld.h"

#include <QTest>

#include <cmath>

namespace {

// The names are already in alphabetical order, so the index a draw picks can be read straight off
// this list.
const QStringList kPigs = {"Hamlet", "Truffle", "Wilbur"};
// The largest double below 1, the top end of what a generator over [0, 1) can return. Scaled by
// the pool size, it has to land on the last entry and not one past it.
const double kJustBelowOne = std::nextafter(1.0, 0.0);

// Puts the "SAY " prefix on each line, the form in which the link records what goes to the room,
// so the tests can list the bare texts.
QStringList said(const QStringList &lines)
{
    QStringList out;
    for (const QString &l : lines)
        out.append("SAY " + l);
    return out;
}

struct PrizeWorld
{
    TestWorld w;
    // Built from parts of w, so w has to be declared first: members are initialised in the order
    // of their declaration.
    DoorPrizes prizes{w.chat, w.game.state(), w.random};

    explicit PrizeWorld(const QStringList &players) { w.startWith(players); }
    // Draws once with this number and tells what the room heard.
    QStringList draw(double r)
    {
        // Queues the number just before the draw that is to use it.
        w.random.append({r});
        return drawWithoutNumber();
    }
    // For draws that must fail before they ask for a number, because nobody is left to pick.
    QStringList drawWithoutNumber()
    {
        // Drops what earlier steps sent, so that the result holds the lines of this draw alone.
        w.link.clearCalls();
        prizes.draw();
        return w.link.sends();
    }
    QStringList list()
    {
        w.link.clearCalls();
        prizes.listWinners();
        return w.link.sends();
    }
};

} // namespace

class TestDoorPrizes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pick_data();
    void pick();
    void everyPlayerWinsOnce();
    void emptyRoster();
    void removedWinnerIsStillListed();
    void renamedWinnerWinsNoMore();
    void namesDifferingInCaseAreDifferentPlayers();
    void winnersBeforeAnyDraw();
};

void TestDoorPrizes::pick_data()
{
    QTest::addColumn<QStringList>("players");
    // Numbers for draws made before the one under test, each taking a winner out of the pool.
    QTest::addColumn<QList<double>>("earlier");
    QTest::addColumn<double>("r");
    QTest::addColumn<QString>("winner");

    QTest::newRow("r = 0 picks the first") << kPigs << QList<double>{} << 0.0 << "Hamlet";
    QTest::newRow("r just below 1 picks the last") << kPigs << QList<double>{} << kJustBelowOne << "Wilbur";
    // With three names in the pool 0.5 * 3 = 1.5, which falls on index 1, Truffle.
    QTest::newRow("r in the middle third") << kPigs << QList<double>{} << 0.5 << "Truffle";
    QTest::newRow("one player, any r") << QStringList{"Truffle"} << QList<double>{} << kJustBelowOne << "Truffle";
    // Truffle has won: the pool is Hamlet and Wilbur.
    QTest::newRow("pool without a winner, r = 0") << kPigs << QList<double>{0.5} << 0.0 << "Hamlet";
    QTest::newRow("pool without a winner, r just below 1") << kPigs << QList<double>{0.5} << kJustBelowOne << "Wilbur";
}

void TestDoorPrizes::pick()
{
    QFETCH(QStringList, players);
    QFETCH(QList<double>, earlier);
    QFETCH(double, r);
    QFETCH(QString, winner);

    PrizeWorld p(players);
    // The lines of these draws are not looked at; they are here to shrink the pool.
    for (double e : earlier)
        p.draw(e);
    QCOMPARE(p.draw(r), said({"Drawing a player at random...", "And the winner is " + winner}));
    // The newest winner stands last, behind those of the earlier draws.
    QCOMPARE(p.prizes.winners().last(), winner);
    // The draw takes its number as it comes and never seeds the generator.
    QCOMPARE(p.w.random.reseeds(), 0);
}

void TestDoorPrizes::everyPlayerWinsOnce()
{
    PrizeWorld p(kPigs);
    // The pool shrinks with each draw: 0.9 * 3 = 2.7 gives index 2, Wilbur; 0.0 gives Hamlet out
    // of the remaining two; then Truffle is alone and even the highest number picks it.
    p.draw(0.9);
    p.draw(0.0);
    p.draw(kJustBelowOne);
    QCOMPARE(p.prizes.winners(), QStringList({"Wilbur", "Hamlet", "Truffle"}));
    QCOMPARE(p.w.random.used(), 3);

    QCOMPARE(p.drawWithoutNumber(),
             said({"Drawing a player at random...", "Error - there are no names left to be drawn!"}));
    // Still 3: a draw from an empty pool reports the error without taking a number, and the
    // winners stay as they were.
    QCOMPARE(p.w.random.used(), 3);
    QCOMPARE(p.prizes.winners().size(), 3);
    // The listing follows the order of the draws, not the alphabet.
    QCOMPARE(
        p.list(),
        said({"The following players have won a Door Prize:", "Wilbur", "Hamlet", "Truffle", "--- end of list ---"}));
}

void TestDoorPrizes::emptyRoster()
{
    PrizeWorld p({});
    // An empty roster gets two error lines, while a roster in which everyone has won gets just the
    // second one.
    QCOMPARE(
        p.drawWithoutNumber(),
        said({"Drawing a player at random...", "Error - No players!", "Error - there are no names left to be drawn!"}));
    QVERIFY(p.prizes.winners().isEmpty());
    QCOMPARE(p.w.random.used(), 0);
}

void TestDoorPrizes::removedWinnerIsStillListed()
{
    PrizeWorld p(kPigs);
    p.draw(0.0);
    // Hamlet leaves the roster but stays a winner. A pool size worked out as roster minus winners
    // would now be 2 - 1 = 1, although both remaining players can still be drawn.
    p.w.game.removePlayer(0);
    QCOMPARE(p.w.game.roster().plyrlist(), QStringList({"Truffle", "Wilbur"}));
    QCOMPARE(p.list(), said({"The following players have won a Door Prize:", "Hamlet", "--- end of list ---"}));
    QCOMPARE(p.draw(0.0), said({"Drawing a player at random...", "And the winner is Truffle"}));
    QCOMPARE(p.draw(0.0), said({"Drawing a player at random...", "And the winner is Wilbur"}));
    QCOMPARE(p.drawWithoutNumber(),
             said({"Drawing a player at random...", "Error - there are no names left to be drawn!"}));
}

void TestDoorPrizes::renamedWinnerWinsNoMore()
{
    // A winner who changes nick is the same player, and whoever takes the
    // old nick is somebody else.
    PrizeWorld p({"Hamlet", "Truffle"});
    p.draw(0.0);
    // The order matters: Hamlet has to give up the nick before Truffle can take it.
    p.w.link.fireRename("Hamlet", "Ham");
    p.w.link.fireRename("Truffle", "Hamlet");
    QCOMPARE(p.w.game.roster().plyrlist(), QStringList({"Ham", "Hamlet"}));
    // The pool is the former Truffle alone. Winners kept as plain names would shut this player out
    // and let Ham win a second time.
    QCOMPARE(p.draw(0.0), said({"Drawing a player at random...", "And the winner is Hamlet"}));
    QCOMPARE(p.drawWithoutNumber(),
             said({"Drawing a player at random...", "Error - there are no names left to be drawn!"}));
    // The first winner is listed under the present nick, Ham, not the one held when drawn.
    QCOMPARE(p.list(), said({"The following players have won a Door Prize:", "Ham", "Hamlet", "--- end of list ---"}));
}

void TestDoorPrizes::namesDifferingInCaseAreDifferentPlayers()
{
    PrizeWorld p({"truffle", "Truffle"});
    QCOMPARE(p.w.game.roster().size(), 2);
    // Read from the roster, so that the test doesn't depend on which spelling is sorted first.
    const QString first = p.w.game.roster().playerAt(0).value();
    const QString second = p.w.game.roster().playerAt(1).value();
    QCOMPARE(p.draw(0.0), said({"Drawing a player at random...", "And the winner is " + first}));
    // If winners were matched without regard to case, the first win would have emptied the pool
    // and this draw would fail.
    QCOMPARE(p.draw(0.0), said({"Drawing a player at random...", "And the winner is " + second}));
    QCOMPARE(p.prizes.winners(), QStringList({first, second}));
}

void TestDoorPrizes::winnersBeforeAnyDraw()
{
    PrizeWorld p(kPigs);
    // Without winners a single line is said, with neither the heading nor the end mark.
    QCOMPARE(p.list(), said({"Nobody has been drawn for a Door Prize."}));
}

// The test class is defined in this source file, so its moc output has to be included after it.
QTEST_MAIN(TestDoorPrizes)
#include "tst_doorprizes.moc"
