/*
 * Plays one scripted game from sign-up to a raised alert and compares what is said at each stage.
 * Chat lines go into the link first, then the game takes and closes registrations and starts, and
 * two lists of presses follow. Each stage builds on the state left by the one before, so an added
 * or removed press shifts the round numbers expected after it.
 */
#include "support/testworld.h"

#include <QTest>

namespace {

const QString kTag = QStringLiteral("®egister<wave> plz¯");
const QString kConfirm = QStringLiteral("^º¤º^¤^¤º¤º^ You're Registered. ^º¤º^¤^¤º¤º^ ÝÔÙ÷");
const QString kRoll = QStringLiteral("ŒROLLthepigsœ");
const QString kPass = QStringLiteral("ŒHogtumbleœ");

} // namespace

class TestWholeGame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void registrationToAlert();
};

void TestWholeGame::registrationToAlert()
{
    TestWorld w;
    w.game.state().odds = GameState::Odds::Easy;
    w.link.appendChatLine(TestWorld::esp("Cy", kTag));
    w.link.appendChatLine(TestWorld::esp("Al", kTag));
    // Dee asks in public instead of by ESP and gets no place; Al's second request below brings no
    // second entry or confirmation.
    w.link.appendChatLine("Dee: " + kTag);
    w.link.appendChatLine(TestWorld::esp("Bo", "me too " + kTag));
    w.link.appendChatLine(TestWorld::esp("Al", kTag));
    // Empties the record, since each call returns just what was said after the one before.
    w.echoSaid();

    w.game.takeRegistrations();
    QCOMPARE(w.echoSaid(),
             (QStringList{"SAY Register now for ×Hogtumble×", "ESP Al: " + kConfirm + "Al",
                          "ESP Bo: " + kConfirm + "Bo", "ESP Cy: " + kConfirm + "Cy"}));
    w.game.closeRegistration();
    QCOMPARE(w.echoSaid(), QStringList{"SAY Registrations are closed!"});
    QCOMPARE(w.game.roster().scorelist(), (QList<qint64>{0, 0, 0}));

    w.game.startGame();
    QCOMPARE(w.echoSaid(), (QStringList{"SAY Easy Odds Mode has been chosen.", TestWorld::markerSaid(1, "Al")}));

    using Press = TestWorld::Press;
    // An entry holds the player, the message, the two pigs thrown, with -1 for no throw, and the
    // lines expected. The first makes no choice, so Al keeps the turn. Each press raises the round
    // by one, from 1 at the start to 5 after these four.
    const QList<Press> presses{
        {"", "", -1, -1, {"ESP Al: HogtumbleøPIG1ø0PIG2ø0PIG3ø3PIG4ø0", TestWorld::markerSaid(2, "Al")}},
        {"Al",
         kRoll,
         1,
         2,
         {"SAY Al rolls 10 Points", "SAY Al can save 10 Points by Passing the pigs.",
          "ESP Al: HogtumbleøPIG1ø1PIG2ø2PIG3ø2PIG4ø10", TestWorld::markerSaid(3, "Al")}},
        {"Al",
         kPass,
         -1,
         -1,
         {"SAY Al Saves 10 points.", "ESP Al: HogtumbleøPIG1ø1PIG2ø2PIG3ø0PIG4ø10", TestWorld::markerSaid(4, "Bo")}},
        // A Pig Out's card carries Bo's own total, not Al's pass just before.
        {"Bo",
         kRoll,
         5,
         0,
         {"SAY Bo rolls Pig Out. 0 Points", "ESP Bo: HogtumbleøPIG1ø5PIG2ø0PIG3ø1PIG4ø0",
          TestWorld::markerSaid(5, "Cy")}},
    };
    QCOMPARE(w.play(presses), TestWorld::heardIn(presses));

    // Equal to the total Cy is about to bank, as reaching the amount is enough.
    w.game.state().alertAmount = QStringLiteral("40");
    const QList<Press> toTheAlert{
        {"Cy",
         kRoll,
         3,
         3,
         {"SAY Cy rolls A Double Snouter! 40 Points", "SAY Cy can save 40 Points by Passing the pigs.",
          "ESP Cy: HogtumbleøPIG1ø3PIG2ø3PIG3ø2PIG4ø40", TestWorld::markerSaid(6, "Cy")}},
        {"Cy",
         kPass,
         -1,
         -1,
         {"SAY Cy Saves 40 points.", "SAY ALERT: Cy has saved the required ammount: 40",
          "ESP Cy: HogtumbleøPIG1ø3PIG2ø3PIG3ø0PIG4ø40", TestWorld::markerSaid(7, "Al")}},
    };
    QCOMPARE(w.play(toTheAlert), TestWorld::heardIn(toTheAlert));
    QCOMPARE(w.game.roster().scorelist(), (QList<qint64>{10, 0, 40}));
    QCOMPARE(w.window.rollName, QStringLiteral("Al"));
    QCOMPARE(w.window.rollSaved, QStringLiteral("10"));
    // No scripted throw may be left undrawn.
    QCOMPARE(w.random.left(), 0);
}

QTEST_APPLESS_MAIN(TestWholeGame)
#include "tst_wholegame.moc"
