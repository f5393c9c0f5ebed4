/*
 * Checks how the game hands the turn on and what it says while doing so. Apart from the byte
 * check, a test sets up a TestWorld with a roster, writes the roll, play state or alert amount
 * straight into the game state, calls the game and compares the recorded sends, waits, scores and
 * state. A pass or a Pig Out sends the room its line, then the player a private card, then the
 * marker for the next turn, so the expected lists depend on that order.
 */
#include "chatlink/cp1252.h"
#include "support/testworld.h"

#include <QTest>

class TestTurnFlow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void markerAndCardBytes();
    void firstRoundAndWrap();
    void wrapFollowsTotalplayers();
    void emptyRosterMarker();
    void passReachingTheAlert();
    void alertAmount_data();
    void alertAmount();
    void pass_data();
    void pass();
    void pigOutCardCarriesTheOwnTotal();
    void cardScorePieceByPlayState_data();
    void cardScorePieceByPlayState();
    void unknownPlayStateDoesNothing();
    void sendRepeatsThroughTheGame();
};

void TestTurnFlow::markerAndCardBytes()
{
    // The signs go out as single Windows-1252 bytes: « is AB, ¦ is A6, » is BB and ø is F8. The
    // literals are split because a hex escape takes in the hex digits that follow it, so \xBB7
    // would be read as one oversized escape.
    QCOMPARE(Cp1252::encode(Game::markerLine(7, QStringLiteral("Truffle"))),
             QByteArray("\xAB"
                        "Rnd\xA6\xBB"
                        "7\xAB\xA6"
                        "Rnd\xBB"
                        "Please choose to ROLL or PASS now, Truffle"));
    QCOMPARE(Game::cardMessage(QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("25")),
             QStringLiteral("HogtumbleøPIG1ø2PIG2ø3PIG3ø2PIG4ø25"));
    QCOMPARE(Cp1252::encode(
                 Game::cardMessage(QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("0"))),
             QByteArray("Hogtumble\xF8PIG1\xF8"
                        "0PIG2\xF8"
                        "5PIG3\xF8"
                        "1PIG4\xF8"
                        "0"));
}

void TestTurnFlow::firstRoundAndWrap()
{
    TestWorld w;
    w.startWith({"Cy", "Al", "Bo"});
    // startWith already began Al's turn with round 1.
    QCOMPARE(w.game.state().currentName, QStringLiteral("Al"));
    QCOMPARE(w.game.state().currentPlayer, 0);
    QCOMPARE(w.game.state().marker, Game::markerLine(1, QStringLiteral("Al")));
    w.game.startNextTurn();
    w.game.startNextTurn();
    w.game.startNextTurn();
    // The roster was given unsorted, yet turns run Al, Bo, Cy. Three calls go from index 0 to 1, 2
    // and back to 0, while the round counter does not restart at the wrap: 1 becomes 4.
    QCOMPARE(w.link.sends(),
             (QStringList{"SAY " + Game::markerLine(2, "Bo"), "SAY " + Game::markerLine(3, "Cy"),
                          "SAY " + Game::markerLine(4, "Al")}));
    QCOMPARE(w.game.state().currentPlayer, 0);
    QCOMPARE(w.game.state().roundCounter, 4);
    QCOMPARE(w.game.state().choice, Choice::None);
    QCOMPARE(w.window.rollName, QStringLiteral("Al"));
}

void TestTurnFlow::wrapFollowsTotalplayers()
{
    TestWorld w;
    w.startWith({"Al", "Bo", "Cy"});
    // Set below the three names on the roster, so that a wrap by roster size would reach Cy and
    // fail the check.
    w.game.state().totalPlayers = 2;
    w.game.startNextTurn(); // to index 1
    w.game.startNextTurn(); // 2 would exceed totalplayers - 1
    QCOMPARE(w.game.state().currentName, QStringLiteral("Al"));
}

void TestTurnFlow::emptyRosterMarker()
{
    TestWorld w;
    // With no players the marker for round 1 is still built, ending in the comma and space before
    // an empty name, and the saved score stays unset rather than 0.
    w.startWith({});
    QCOMPARE(w.game.state().currentName, QString());
    QVERIFY(!w.game.state().saved.has_value());
    QCOMPARE(w.game.state().marker, QStringLiteral("«Rnd¦»1«¦Rnd»Please choose to ROLL or PASS now, "));
}

void TestTurnFlow::passReachingTheAlert()
{
    TestWorld w;
    w.startWith({"Al", "Bo"});
    w.game.state().rollTotal = 100;
    w.game.bankRoll();
    QCOMPARE(w.link.sends(),
             (QStringList{"SAY Al Saves 100 points.", "SAY ALERT: Al has saved the required ammount: 100",
                          "ESP Al: HogtumbleøPIG1ø0PIG2ø0PIG3ø0PIG4ø100", "SAY " + Game::markerLine(2, "Bo")}));
    QCOMPARE(w.game.roster().scorelist(), (QList<qint64>{100, 0}));
    QCOMPARE(w.game.state().lastBankTotal, 100);
    // The parentheses make four entries of 200, one wait for each send above; braces would make a
    // list of the two numbers 4 and 200.
    QCOMPARE(w.waits, QList<int>(4, 200));
    // The alert keeps no memory: every pass at or above the amount raises it.
    w.game.startNextTurn();
    // Drops the earlier sends, or the first alert would satisfy the check that follows.
    w.link.clearCalls();
    w.game.bankRoll();
    QVERIFY(w.link.sends().contains("SAY ALERT: Al has saved the required ammount: 100"));
}

void TestTurnFlow::alertAmount_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<int>("total");
    QTest::addColumn<bool>("alert");
    QTest::newRow("equal") << "100" << 100 << true;
    QTest::newRow("below") << "100" << 99 << false;
    QTest::newRow("fraction rounds down") << "99.5" << 99 << true;
    QTest::newRow("blanks around") << "  50 " << 50 << true;
    QTest::newRow("not a number") << "lots" << 500 << false;
    QTest::newRow("empty") << "" << 500 << false;
    QTest::newRow("trailing word") << "50 points" << 500 << false;
    QTest::newRow("zero") << "0" << 0 << true;
    // Four hundred nines exceed the largest double, about 1.8e308, and must not become an amount
    // that 5 can reach. The 1 in the next row is too small for a double and counts as 0, which a
    // total of 0 reaches.
    QTest::newRow("too large for a number") << QString(400, u'9') << 5 << false;
    QTest::newRow("too small to tell from 0") << "0." + QString(400, u'0') + "1" << 0 << true;
}

void TestTurnFlow::alertAmount()
{
    QFETCH(QString, amount);
    QFETCH(int, total);
    QFETCH(bool, alert);
    TestWorld w;
    w.startWith({"Al"});
    w.game.state().alertAmount = amount;
    w.game.state().rollTotal = total;
    w.game.bankRoll();
    QCOMPARE(w.link.sends().contains("SAY ALERT: Al has saved the required ammount: " + amount), alert);
    // The check above wants the exact text, with the amount as typed, blanks included; this count
    // also catches a second alert or one worded differently.
    QCOMPARE(w.link.sends().filter(QStringLiteral("ALERT")).size(), alert ? 1 : 0);
}

void TestTurnFlow::pass_data()
{
    QTest::addColumn<qint64>("before");
    QTest::addColumn<qint64>("roll");
    QTest::newRow("nothing onto nothing") << qint64(0) << qint64(0);
    // The room hears the points banked, the card gets the new total.
    QTest::newRow("onto a total") << qint64(25) << qint64(15);
}

void TestTurnFlow::pass()
{
    QFETCH(qint64, before);
    QFETCH(qint64, roll);
    TestWorld w;
    w.startWith({"Al", "Bo"});
    // Builds the earlier total through a real pass, then clears the sends so that first() below
    // finds the line of the second pass. With 25 banked and 15 rolled, the expected total is 40.
    if (before > 0) {
        w.game.state().rollTotal = before;
        w.game.bankRoll();
        w.game.startNextTurn(); // Bo's turn passes by, back to Al
        w.link.clearCalls();
    }
    w.game.state().rollTotal = roll;
    w.game.bankRoll();
    const QString total = QString::number(before + roll);
    QCOMPARE(w.link.sends().first(), "SAY Al Saves " + QString::number(roll) + " points.");
    // Both rows stay below the alert amount, so no alert line comes between the room's line and
    // the card.
    QCOMPARE(w.link.sends().at(1), "ESP Al: HogtumbleøPIG1ø0PIG2ø0PIG3ø0PIG4ø" + total);
    QCOMPARE(w.game.roster().scorelist(), (QList<qint64>{before + roll, 0}));
    QCOMPARE(w.game.state().currentName, QStringLiteral("Bo"));
}

void TestTurnFlow::pigOutCardCarriesTheOwnTotal()
{
    // Al banks 20, Bo banks 60 just before Al pigs out: Al's card shows his
    // own 20, untouched by the Pig Out.
    TestWorld w;
    w.startWith({"Al", "Bo"});
    w.game.state().rollTotal = 20;
    w.game.bankRoll();
    // Al's bank has passed the turn on, so this 60 is Bo's and becomes the last banked total, the
    // figure that must not turn up on Al's card.
    w.game.state().rollTotal = 60;
    w.game.bankRoll();
    w.link.clearCalls();
    w.game.state().rollTotal = 15;
    w.game.state().playState = PlayState::Rolled;
    w.game.state().pigOne = Side;
    w.game.state().pigTwo = OtherSide;
    w.game.scoreThrow();
    // Side prints as 0 and OtherSide as 5, and the 1 is the play state of a Pig Out. The unbanked
    // 15 is lost. The marker is the fourth: one at the start, one after each bank and this one.
    QCOMPARE(w.link.sends(),
             (QStringList{"SAY Al rolls Pig Out. 0 Points", "ESP Al: HogtumbleøPIG1ø0PIG2ø5PIG3ø1PIG4ø20",
                          "SAY " + Game::markerLine(4, "Bo")}));
    QCOMPARE(w.game.roster().scorelist(), (QList<qint64>{20, 60}));
}

void TestTurnFlow::cardScorePieceByPlayState_data()
{
    QTest::addColumn<QString>("playstate");
    QTest::addColumn<QString>("piece");
    QTest::addColumn<QString>("then");
    QTest::newRow("passed") << "0"
                            << "bugfix"
                            << "Bo";
    QTest::newRow("pigged out") << "1"
                                << "own total"
                                << "Bo";
    QTest::newRow("rolled") << "2"
                            << "roll"
                            << "Al";
    QTest::newRow("no choice") << "3"
                               << "saved"
                               << "Al";
}

void TestTurnFlow::cardScorePieceByPlayState()
{
    QFETCH(QString, playstate);
    QFETCH(QString, piece);
    QFETCH(QString, then);
    TestWorld w;
    w.startWith({"Al", "Bo"});
    auto &s = w.game.state();
    // The possible sources hold different values, 11, 22, 33 and Al's banked 0, so the score on
    // the card tells which one was read.
    s.lastBankTotal = 11;
    s.rollTotal = 22;
    s.saved = 33;
    s.pigOne = 4;
    s.pigTwo = 2;
    s.playState = PlayState(playstate.toInt());
    w.game.sendCardAndMoveOn();
    const QString score = QString::fromLatin1(piece == u"bugfix"      ? "11"
                                                  : piece == u"roll"  ? "22"
                                                  : piece == u"saved" ? "33"
                                                                      : "0"); // Al's banked total
    QCOMPARE(w.link.sends(),
             (QStringList{"ESP Al: HogtumbleøPIG1ø4PIG2ø2PIG3ø" + playstate + "PIG4ø" + score,
                          "SAY " + Game::markerLine(2, then)}));
}

void TestTurnFlow::unknownPlayStateDoesNothing()
{
    TestWorld w;
    w.startWith({"Al", "Bo"});
    // The cast makes a value outside the states 0 to 3 used above; neither a card nor a marker nor
    // a change of player may follow.
    w.game.state().playState = PlayState(7);
    const GameState before = w.game.state();
    w.game.sendCardAndMoveOn();
    QVERIFY(w.link.calls().isEmpty());
    QCOMPARE(w.game.state().marker, before.marker);
    QCOMPARE(w.game.state().currentPlayer, before.currentPlayer);
}

void TestTurnFlow::sendRepeatsThroughTheGame()
{
    TestWorld w;
    w.startWith({"Al", "Bo"});
    // The first send is answered with 6, so the same card goes out again; 0 ends the repeats, and
    // the marker then goes out once.
    w.link.queueStatuses({"6", "0"});
    w.game.state().playState = PlayState::NoChoiceYet;
    w.game.sendCardAndMoveOn();
    const QString card = QStringLiteral("ESP Al: HogtumbleøPIG1ø0PIG2ø0PIG3ø3PIG4ø0");
    QCOMPARE(w.link.sends(), (QStringList{card, card, "SAY " + Game::markerLine(2, "Al")}));
    // One delay per send, none for the repeat.
    QCOMPARE(w.waits, (QList<int>{200, 200}));
}

QTEST_APPLESS_MAIN(TestTurnFlow)
#include "tst_turnflow.moc"
