// A game night on the host of a real game, on the recording backend: the
// steps a hands-free night plays are those a press plays, line for line, the
// game reaches its alert with no press after the odds, a press that races a
// step plays it once, and the reminder and the skip come on time.
#include "fakenighttable.h"
#include "fakenighttime.h"
#include "game/gametexts.h"
#include "gamenight/gamehosttable.h"
#include "gamenight/gamenight.h"
#include "host/gamehost.h"
#include "shortgame.h"
#include "support/chatworld.h"

#include <QTest>

namespace {

// The host of a game on the recording backend, with a night on time the test
// moves. The room echoes what the host says, so markers stand in the chat.
struct HostWorld : ChatWorld
{
    explicit HostWorld(GameNight::Settings settings = {})
        : host(chat, reader, random)
        , table(host)
        , night(table, time.nightTime(), settings)
    {
        table.follow(night);
        link.setOwnAvatar("Hoster");
    }

    void start(const QStringList &players)
    {
        host.startHosting();
        for (const QString &p : players)
            link.appendChatLine(esp(p, GameTexts::kRegistrationTag.toString()));
        host.takeRegistrations();
        host.closeRegistration();
        host.chooseOdds(GameState::Odds::Easy);
        host.startGame();
        heard();
    }

    // What the host said since the last call; the room hears it.
    QStringList heard() { return echoSaid(); }

    // A player's ESP reaches the host: it stands in the chat text, and the
    // link tells the host of it.
    void espFrom(const QString &player, const QString &text) { link.receivePrivateMessage(player, text); }

    FakeTime time;
    GameHost host;
    GameHostTable table;
    GameNight night;
};

const QString kRoll = GameTexts::kRollTag.toString();
const QString kPass = GameTexts::kPassTag.toString();

using ShortGame::Step;
const QList<Step> kGame = ShortGame::steps("Al", "Bo");

} // namespace

class TestHandsFreeGame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aWholeGameSaysWhatPressesWouldSay();
    void aPressRacingAStepPlaysItOnce();
    void aSilentPlayerIsRemindedThenSkipped();
};

void TestHandsFreeGame::aWholeGameSaysWhatPressesWouldSay()
{
    HostWorld pressed;
    HostWorld unpressed(handsFree(true));
    for (HostWorld *w : {&pressed, &unpressed}) {
        w->host.game().setPlainWords(true);
        w->host.setAlertAmount("30");
        w->start({"Al", "Bo"});
    }
    for (const Step &step : kGame) {
        for (HostWorld *w : {&pressed, &unpressed}) {
            if (step.pigOne >= 0)
                w->random.appendEasyThrow(step.pigOne, step.pigTwo);
        }
        pressed.link.appendChatLine(ChatWorld::esp(step.player, step.choice));
        pressed.host.playStep();
        unpressed.espFrom(step.player, step.choice);
        QCOMPARE(unpressed.heard(), QStringList()); // on the loop's next turn
        unpressed.time.advance(0);
        const QStringList said = pressed.heard();
        QVERIFY(!said.isEmpty());
        QCOMPARE(unpressed.heard(), said);
    }
    QCOMPARE(unpressed.host.game().winner()->name, "Al");
    QCOMPARE(unpressed.host.state().roundCounter, pressed.host.state().roundCounter);
    QCOMPARE(unpressed.random.left(), 0);

    // Play waits for the host after the alert: Bo's choice plays nothing.
    QVERIFY(unpressed.night.isHalted());
    unpressed.espFrom("Bo", kRoll);
    unpressed.time.advance(60000);
    QCOMPARE(unpressed.heard(), QStringList());
    // The host goes on: Bo's next choice plays as a press would.
    unpressed.night.goOn();
    pressed.random.appendEasyThrow(Snout, Snout);
    unpressed.random.appendEasyThrow(Snout, Snout);
    pressed.link.appendChatLine(ChatWorld::esp("Bo", kRoll));
    pressed.host.playStep();
    unpressed.espFrom("Bo", kRoll);
    unpressed.time.advance(0);
    QCOMPARE(unpressed.heard(), pressed.heard());
}

void TestHandsFreeGame::aPressRacingAStepPlaysItOnce()
{
    HostWorld w(handsFree(true));
    w.start({"Al", "Bo"});
    const qint64 round = w.host.state().roundCounter;
    w.random.appendEasyThrow(Back, Trotter);
    // The host presses before the night's step has its turn.
    w.espFrom("Al", kRoll);
    w.host.playStep();
    w.time.advance(0);
    // Up to the end of the pause after which Al's standing ROLL rolls again.
    w.time.advance(w.night.settings().rollAgainAfterMs - 1);
    QCOMPARE(w.host.state().roundCounter, round + 1);
    QCOMPARE(w.random.left(), 0);
    const QStringList said = w.heard();
    QCOMPARE(said.count("SAY Al rolls 10 Points"), 1);
    // Then the ROLL that stands rolls again by itself, as a press would.
    w.random.appendEasyThrow(Back, Trotter);
    w.time.advance(1);
    QCOMPARE(w.host.state().roundCounter, round + 2);
    QCOMPARE(w.random.left(), 0);
    QVERIFY(w.heard().contains("SAY Al rolls 10 Points"));
}

void TestHandsFreeGame::aSilentPlayerIsRemindedThenSkipped()
{
    GameNight::Settings s = handsFree(true);
    s.remindAfterMs = 2000;
    s.skipAfterMs = 5000;
    HostWorld w(s);
    HostWorld skipped;
    for (HostWorld *world : {&w, &skipped})
        world->start({"Al", "Bo", "Cy"});
    skipped.host.skipTurn();
    const QStringList skipLines = skipped.heard();
    QCOMPARE(skipLines.value(0), "SAY Skipping player's turn.");

    // Al says nothing: one reminder, then the lines Skip Current Turn says.
    w.time.advance(1999);
    QCOMPARE(w.heard(), QStringList());
    w.time.advance(1);
    QCOMPARE(w.heard(),
             QStringList{"ESP Al: Reminder: it's your turn in Hogtumble; total 0. Press ROLL or PASS on your card."});
    w.time.advance(2999);
    QCOMPARE(w.heard(), QStringList());
    w.time.advance(1);
    QCOMPARE(w.heard(), skipLines);

    // Bo answers after the reminder, and is played as a press plays.
    w.time.advance(2500);
    QCOMPARE(w.heard(),
             QStringList{"ESP Bo: Reminder: it's your turn in Hogtumble; total 0. Press ROLL or PASS on "
                         "your card."});
    skipped.random.appendEasyThrow(Back, Trotter);
    skipped.link.appendChatLine(ChatWorld::esp("Bo", kRoll));
    skipped.host.playStep();
    w.random.appendEasyThrow(Back, Trotter);
    w.espFrom("Bo", kRoll);
    w.time.advance(0);
    QCOMPARE(w.heard(), skipped.heard());
    // Bo's next marker has its own time: nothing before it runs out.
    w.time.advance(1999);
    QCOMPARE(w.heard(), QStringList());
}

QTEST_GUILESS_MAIN(TestHandsFreeGame)
#include "tst_handsfreegame.moc"
