/*
 * Checks scoreThrow() against a points table written out here, apart from the game's own scoring.
 * Each test starts a game, sets the two pig codes and the Rolled play state, scores the throw and
 * reads the results from the state, the window and the link's sends. everyPair() runs through all
 * 36 pairs, examples() spells out whole lines for a few of them, and the last test goes beyond the
 * table. A Pig Out passes the turn on, while other throws add to the roll total.
 */
#include "support/testworld.h"

#include <QTest>

namespace {

// Throw points by pair, pig 1 down, pig 2 across; -1 is a Pig Out.
constexpr int kPoints[6][6] = {
    {1, 5, 5, 10, 15, -1},    {5, 20, 10, 15, 20, 5},   {5, 10, 20, 15, 20, 5},
    {10, 15, 15, 40, 25, 10}, {15, 20, 20, 25, 60, 15}, {-1, 5, 5, 10, 15, 1},
};
// What a pig is worth alone. Two unlike pigs add up, 3 and 1 giving 10 + 5 = 15, while a double of
// codes 1 to 4 counts four times one pig, 3 and 3 giving 40. Codes 0 and 5 are worth nothing
// alone, but two of the same score 1.
constexpr int kPigPoints[6] = {0, 5, 5, 10, 15, 0};

QString labelOf(int a, int b)
{
    // This pair has to be picked out first, since its codes differ and the next test would give it
    // no label.
    if ((a == 0 && b == 5) || (a == 5 && b == 0))
        return QStringLiteral("Pig Out. ");
    if (a != b)
        return QString();
    // Indexed by the code both pigs share. Each label ends in a blank because the points follow it
    // directly in the line.
    static const char *const labels[6] = {"A Sider! ",          "Double Razorback! ", "Double Trotter! ",
                                          "A Double Snouter! ", "A Double Leaner! ",  "A Sider! "};
    return QString::fromLatin1(labels[a]);
}

} // namespace

class TestScoring : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyPair_data();
    void everyPair();
    void examples_data();
    void examples();
    void codesOutsideTheRangeScoreNothing();
};

void TestScoring::everyPair_data()
{
    QTest::addColumn<int>("one");
    QTest::addColumn<int>("two");
    // Rows are named after their codes, such as "3-1", so a failure tells which pair it was.
    for (int a = 0; a < 6; ++a)
        for (int b = 0; b < 6; ++b)
            QTest::addRow("%d-%d", a, b) << a << b;
}

void TestScoring::everyPair()
{
    QFETCH(int, one);
    QFETCH(int, two);
    TestWorld w;
    w.startWith({"Al", "Bo"});
    // Totals other than zero show whether points are added or replaced: 3 and 1 must give 7 + 15 =
    // 22. The 3 already saved must survive a scoring throw.
    w.game.state().rollTotal = 7;
    w.game.state().saved = 3;
    w.game.state().playState = PlayState::Rolled;
    w.game.state().pigOne = one;
    w.game.state().pigTwo = two;
    // Keeps rolls shown while the game started out of the comparisons below.
    w.window.rollsShown.clear();
    w.game.scoreThrow();
    const int points = kPoints[one][two];
    const QString label = labelOf(one, two);
    const auto &s = w.game.state();
    // These hold each pig's own points even for a double: 3 and 3 leave 10 and 10, though the
    // throw scores 40.
    QCOMPARE(s.valueOne, points < 0 ? 0 : kPigPoints[one]);
    QCOMPARE(s.valueTwo, points < 0 ? 0 : kPigPoints[two]);
    const QStringList sends = w.link.sends();
    if (points < 0) {
        QCOMPARE(sends.at(0), QStringLiteral("SAY Al rolls Pig Out. 0 Points"));
        QCOMPARE(sends.at(1), QStringLiteral("ESP Al: HogtumbleøPIG1ø%1PIG2ø%2PIG3ø1PIG4ø0").arg(one).arg(two));
        // The marker already names Bo, as the Pig Out has passed the turn on, while the ESP before
        // it still went to Al.
        QCOMPARE(sends.at(2), "SAY " + Game::markerLine(2, "Bo"));
        QCOMPARE(sends.size(), 3);
        // The roll is shown wiped before the room hears of the Pig Out.
        QCOMPARE(w.window.rollsShown.first(), (FakeGameDisplay::RollShown{"Al", "0", "3", 0}));
        QCOMPARE(s.saved, std::optional<qint64>(0)); // Bo's, as his turn began
    } else {
        const QString total = QString::number(7 + points);
        QCOMPARE(sends.at(0), "SAY Al rolls " + label + QString::number(points) + " Points");
        QCOMPARE(sends.at(1), "SAY Al can save " + total + " Points by Passing the pigs.");
        QCOMPARE(sends.at(2),
                 QStringLiteral("ESP Al: HogtumbleøPIG1ø%1PIG2ø%2PIG3ø2PIG4ø%3").arg(one).arg(two).arg(total));
        QCOMPARE(sends.at(3), "SAY " + Game::markerLine(2, "Al"));
        QCOMPARE(sends.size(), 4);
        QCOMPARE(QString::number(s.rollTotal), total);
        // Scoring does not bank anything: the points stay in the roll total until the player
        // passes.
        QCOMPARE(s.saved, std::optional<qint64>(3));
        QCOMPARE(w.window.rollTotal, total);
        QCOMPARE(w.window.rollsShown, (QList<FakeGameDisplay::RollShown>{{"Al", total, "3", 0}}));
    }
}

void TestScoring::examples_data()
{
    QTest::addColumn<int>("one");
    QTest::addColumn<int>("two");
    QTest::addColumn<qint64>("before");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<qint64>("after");
    QTest::newRow("double snouter") << 3 << 3 << qint64(5)
                                    << QStringList{"SAY Truffle rolls A Double Snouter! 40 Points",
                                                   "SAY Truffle can save 45 Points by Passing the pigs."}
                                    << qint64(45);
    // 20 before the throw plus 10 + 5 makes the 35 that can be saved.
    QTest::newRow("snout and back") << 3 << 1 << qint64(20)
                                    << QStringList{"SAY Truffle rolls 15 Points",
                                                   "SAY Truffle can save 35 Points by Passing the pigs."}
                                    << qint64(35);
    QTest::newRow("sider") << 0 << 0 << qint64(0)
                           << QStringList{"SAY Truffle rolls A Sider! 1 Points",
                                          "SAY Truffle can save 1 Points by Passing the pigs."}
                           << qint64(1);
    QTest::newRow("pig out") << 5 << 0 << qint64(30) << QStringList{"SAY Truffle rolls Pig Out. 0 Points"} << qint64(0);
}

void TestScoring::examples()
{
    QFETCH(int, one);
    QFETCH(int, two);
    QFETCH(qint64, before);
    QFETCH(QStringList, lines);
    QFETCH(qint64, after);
    TestWorld w;
    w.startWith({"Truffle"});
    w.game.state().rollTotal = before;
    w.game.state().playState = PlayState::Rolled;
    w.game.state().pigOne = one;
    w.game.state().pigTwo = two;
    w.game.scoreThrow();
    // Compares just the leading sends; the ESP and the marker line that follow are covered by
    // everyPair().
    QCOMPARE(w.link.sends().mid(0, lines.size()), lines);
    // Code 5 stands first in the pig out row alone, which is judged by its play state instead of
    // its total.
    if (one != 5)
        QCOMPARE(w.game.state().rollTotal, after);
    else
        QCOMPARE(w.game.state().playState, PlayState::PiggedOut);
}

void TestScoring::codesOutsideTheRangeScoreNothing()
{
    TestWorld w;
    w.startWith({"Al"});
    // The codes end at 5. Two sevens are equal, yet they must give neither the label nor the
    // points of a double.
    w.game.state().pigOne = 7;
    w.game.state().pigTwo = 7;
    w.game.state().playState = PlayState::Rolled;
    w.game.scoreThrow();
    QCOMPARE(w.link.sends().first(), QStringLiteral("SAY Al rolls 0 Points"));
}

QTEST_APPLESS_MAIN(TestScoring)
#include "tst_scoring.moc"
