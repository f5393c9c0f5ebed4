// The listings and the fixes, and how the turn follows a removal.
#include "host/rostertools.h"

#include "game/gametexts.h"
#include "support/testworld.h"

#include <QTest>

namespace {

// Sorted, as the roster keeps its names, so an index here is the same player's index in the
// roster. removal() counts on that for k.
const QStringList kPigs = {"Hamlet", "Truffle", "Wilbur"};

QStringList said(const QStringList &lines)
{
    QStringList out;
    for (const QString &l : lines)
        out.append("SAY " + l);
    return out;
}

// The current player chooses ROLL and throws two Snouts: 40 points.
void rollForty(TestWorld &w)
{
    // The choice and the throw both have to be waiting before playStep(), which reads the one and
    // uses up the other. The name comes from the state, so this works for whoever has the turn.
    w.link.appendChatLine(TestWorld::esp(w.game.state().currentName, GameTexts::kRollTag.toString()));
    w.random.appendEasyThrow(3, 3);
    w.game.playStep();
}

// Ends the current player's turn and banks the running total: 40 after one rollForty(), 80 after
// two in the same turn.
void pass(TestWorld &w)
{
    w.link.appendChatLine(TestWorld::esp(w.game.state().currentName, GameTexts::kPassTag.toString()));
    w.game.playStep();
}

} // namespace

class TestRosterTools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listings_data();
    void listings();
    void skip_data();
    void skip();
    void removal_data();
    void removal();
    void removingTheLastPlayer();
    void fixlistIsACopyOfTheRoster();
};

void TestRosterTools::listings_data()
{
    QTest::addColumn<QStringList>("players");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("hamletBanks");
    QTest::addColumn<QStringList>("playersListing");
    QTest::addColumn<QStringList>("scoresListing");

    QTest::newRow("nobody") << QStringList{} << true << false
                            << QStringList{"- 0 Players are registered: -", "--- End of List ---"}
                            << QStringList{"Listing Scores...", "--- End ---"};
    QTest::newRow("one") << QStringList{"Truffle"} << true << false
                         << QStringList{"- 1 Players are registered: -", "Truffle", "--- End of List ---"}
                         << QStringList{"Listing Scores...", "Truffle with a score of 0", "--- End ---"};
    QTest::newRow("three, one has banked")
        << kPigs << true << true
        << QStringList{"- 3 Players are registered: -", "Hamlet", "Truffle", "Wilbur", "--- End of List ---"}
        << QStringList{"Listing Scores...", "Hamlet with a score of 40", "Truffle with a score of 0",
                       "Wilbur with a score of 0", "--- End ---"};
    // The names come in unsorted and are listed sorted. There are no scores until registration
    // closes, so the lines end after "of " and not in a 0.
    QTest::newRow("before registration closes")
        << QStringList{"Wilbur", "Hamlet"} << false << false
        << QStringList{"- 2 Players are registered: -", "Hamlet", "Wilbur", "--- End of List ---"}
        << QStringList{"Listing Scores...", "Hamlet with a score of ", "Wilbur with a score of ", "--- End ---"};
}

void TestRosterTools::listings()
{
    QFETCH(QStringList, players);
    QFETCH(bool, closed);
    QFETCH(bool, hamletBanks);
    QFETCH(QStringList, playersListing);
    QFETCH(QStringList, scoresListing);

    TestWorld w;
    RosterTools tools(w.game);
    if (closed) {
        w.startWith(players);
    } else {
        for (const QString &p : players)
            w.link.appendChatLine(TestWorld::esp(p, GameTexts::kRegistrationTag.toString()));
        w.game.takeRegistrations();
    }
    // Hamlet sorts first and so has the first turn; a row that sets hamletBanks needs him among
    // its players.
    if (hamletBanks) {
        rollForty(w);
        pass(w);
    }
    // sends() gathers what was sent since the last clearCalls(), so the lines of registration and
    // play have to go before a listing is compared.
    w.link.clearCalls();
    tools.listPlayers();
    QCOMPARE(w.link.sends(), said(playersListing));
    w.link.clearCalls();
    tools.listScores();
    QCOMPARE(w.link.sends(), said(scoresListing));
}

// skips counts the skip under test too. round is the counter after the roll and before that last
// skip: it is 2 once the first player has rolled, and two skips ahead of the roll make it 4, so
// the last skip announces round 5.
void TestRosterTools::skip_data()
{
    QTest::addColumn<int>("skips");
    QTest::addColumn<QString>("turn");
    QTest::addColumn<int>("round");

    QTest::newRow("first to second") << 1 << "Truffle" << 2;
    QTest::newRow("last to first") << 3 << "Hamlet" << 4;
}

void TestRosterTools::skip()
{
    QFETCH(int, skips);
    QFETCH(QString, turn);
    QFETCH(int, round);

    TestWorld w;
    RosterTools tools(w.game);
    w.startWith(kPigs);
    // Starts at 1 because the last skip is made below, after the roll. With 3 skips, two lead from
    // Hamlet to Wilbur and the third wraps round to Hamlet.
    for (int i = 1; i < skips; ++i)
        tools.skipTurn();
    rollForty(w);
    w.link.clearCalls();
    tools.skipTurn();
    QCOMPARE(w.link.sends(), said({"Skipping player's turn.", Game::markerLine(round + 1, turn)}));
    QCOMPARE(w.game.state().currentName, turn);
    // The 40 points rolled are dropped, neither banked nor handed to the next player.
    QCOMPARE(w.game.state().rollTotal, 0);
    QCOMPARE(w.game.roster().scorelist(), QList<qint64>({0, 0, 0}));
}

// playernumber is the index in the roster after the removal. With Wilbur current at 2 and entry 0
// removed, he moves to 1 and keeps his 40, so 40 more bank 80. When the current player is removed,
// the 40 go too, and the turn falls to whoever slides into that index, or to index 0 if the last
// entry went.
void TestRosterTools::removal_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("turn");
    QTest::addColumn<qsizetype>("playernumber");
    QTest::addColumn<qint64>("rollTotal");
    QTest::addColumn<QList<qint64>>("scoresAfterPass");

    // The current player has rolled 40 when the host removes roster entry k;
    // then whoever has the turn rolls 40 and passes.
    QTest::newRow("before the current player")
        << 2 << 0 << "Wilbur" << qsizetype(1) << qint64(40) << QList<qint64>{0, 80};
    QTest::newRow("the current player") << 1 << 1 << "Wilbur" << qsizetype(1) << qint64(0) << QList<qint64>{0, 40};
    QTest::newRow("the current player, first")
        << 0 << 0 << "Truffle" << qsizetype(0) << qint64(0) << QList<qint64>{40, 0};
    QTest::newRow("the current player, last")
        << 2 << 2 << "Hamlet" << qsizetype(0) << qint64(0) << QList<qint64>{40, 0};
    QTest::newRow("after the current player")
        << 0 << 2 << "Hamlet" << qsizetype(0) << qint64(40) << QList<qint64>{80, 0};
}

void TestRosterTools::removal()
{
    QFETCH(int, current);
    QFETCH(int, k);
    QFETCH(QString, turn);
    QFETCH(qsizetype, playernumber);
    QFETCH(qint64, rollTotal);
    QFETCH(QList<qint64>, scoresAfterPass);

    TestWorld w;
    RosterTools tools(w.game);
    w.startWith(kPigs);
    for (int i = 0; i < current; ++i)
        tools.skipTurn();
    rollForty(w);
    const QString removed = kPigs.at(k);
    // Read before the removal, which raises the counter when it takes the current player.
    const qint64 round = w.game.state().roundCounter;

    tools.fillFixList();
    tools.selectFix(k);
    QVERIFY(tools.fixActionsEnabled());
    w.link.clearCalls();
    tools.removeSelected();

    QStringList lines = {"Removing player " + removed};
    // Only the loss of the current player passes the turn on; the other removals say no new marker
    // and leave the earlier prompt standing.
    if (k == current)
        lines.append(Game::markerLine(round + 1, turn));
    QCOMPARE(w.link.sends(), said(lines));
    QStringList left = kPigs;
    left.removeAt(k);
    QCOMPARE(w.game.roster().plyrlist(), left);
    QCOMPARE(w.game.roster().scorelist(), QList<qint64>({0, 0}));
    QCOMPARE(tools.fixList(), left);
    QCOMPARE(tools.fixSelection(), -1);
    QVERIFY(!tools.fixActionsEnabled());
    const GameState &s = w.game.state();
    QCOMPARE(s.totalPlayers, 2);
    QCOMPARE(s.currentName, turn);
    QCOMPARE(s.currentPlayer, playernumber);
    QCOMPARE(s.rollTotal, rollTotal);

    // A further roll and pass show that name, index and total still belong together: with a stale
    // index the points would go to another player's score or past the end of the list.
    rollForty(w);
    pass(w);
    QCOMPARE(w.game.roster().scorelist(), scoresAfterPass);
    QVERIFY(w.link.sends().contains("SAY " + turn + " Saves " + QString::number(rollTotal + 40) + " points."));
}

void TestRosterTools::removingTheLastPlayer()
{
    TestWorld w;
    RosterTools tools(w.game);
    w.startWith({"Truffle"});
    tools.fillFixList();
    tools.selectFix(0);
    tools.removeSelected();
    QVERIFY(w.game.roster().plyrlist().isEmpty());
    QVERIFY(w.game.roster().scorelist().isEmpty());
    QCOMPARE(w.game.state().totalPlayers, 0);
    QCOMPARE(w.game.state().currentName, "");
    QVERIFY(w.window.roster.isEmpty());

    // The console keeps going: prompts, a pass, the listings, a refill.
    w.link.clearCalls();
    w.game.playStep();
    pass(w);
    QVERIFY(w.game.roster().scorelist().isEmpty());
    // Two spaces, because the name before " Saves" is empty. The line is still said, but no score
    // entry is made for nobody.
    QVERIFY(w.link.sends().contains("SAY  Saves 0 points."));
    w.link.clearCalls();
    tools.listPlayers();
    tools.listScores();
    QCOMPARE(w.link.sends(),
             said({"- 0 Players are registered: -", "--- End of List ---", "Listing Scores...", "--- End ---"}));
    tools.fillFixList();
    QVERIFY(tools.fixList().isEmpty());
}

void TestRosterTools::fixlistIsACopyOfTheRoster()
{
    TestWorld w;
    RosterTools tools(w.game);
    // Names that differ only in case are separate entries, so the list has three, with valid
    // indexes 0 to 2.
    w.startWith({"truffle", "Wilbur", "Truffle"});
    tools.fillFixList();
    QCOMPARE(tools.fixList(), w.game.roster().plyrlist());
    QCOMPARE(tools.fixSelection(), -1);
    // One past the last entry: an index out of range selects nothing and does not enable the
    // buttons.
    tools.selectFix(3);
    QCOMPARE(tools.fixSelection(), -1);
    QVERIFY(!tools.fixActionsEnabled());
    tools.selectFix(1);
    QCOMPARE(tools.fixSelection(), 1);
    QVERIFY(tools.fixActionsEnabled());
    // So does a selection the list no longer shows, and a removal then
    // finds nobody.
    tools.clearFixSelection();
    QCOMPARE(tools.fixSelection(), -1);
    QVERIFY(tools.fixActionsEnabled());
    tools.removeSelected();
    QCOMPARE(tools.fixList().size(), 3);
    QCOMPARE(w.game.roster().size(), 3);
    // A refill drops the selection and leaves the buttons alone.
    tools.selectFix(1);
    tools.fillFixList();
    QCOMPARE(tools.fixSelection(), -1);
    QVERIFY(tools.fixActionsEnabled());
}

QTEST_MAIN(TestRosterTools)
#include "tst_rostertools.moc"
