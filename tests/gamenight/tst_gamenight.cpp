// The game night on a table of its own and on time the test moves: which ESPs
// play a step hands-free, a press that comes first, the reminder, the turn
// clock and its marks, and the stop after an alert.
#include "chatlink/cp1252.h"
#include "chatlink/textline.h"
#include "fakenighttable.h"
#include "fakenighttime.h"

#include <QCommandLineParser>
#include <QTest>

namespace {

QByteArray esp(const QString &from, const QString &text)
{
    return Cp1252::encode(QString(u"ESP from " % from % u": " % text));
}

const QString kRoll = QStringLiteral("ŒROLLthepigsœ");
const QString kPass = QStringLiteral("ŒHogtumbleœ");

struct Night
{
    explicit Night(GameNight::Settings settings)
        : night(table, time.nightTime(), settings)
    {
        table.night = &night;
        night.actionEnded(); // the game has started: the first marker stands
    }
    FakeTime time;
    FakeTable table;
    GameNight night;
};

} // namespace

class TestGameNight : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aChoiceIsReadAsAPressReadsIt_data();
    void aChoiceIsReadAsAPressReadsIt();
    void aStepIsPlayedOnceWhateverComesFirst_data();
    void aStepIsPlayedOnceWhateverComesFirst();
    void aChoiceDuringTheActionThatStartsPlayIsPlayed();
    void nothingActsUnlessAskedFor();
    void aSilentPlayerIsRemindedOnceThenSkipped();
    void aPlayerWhoAnswersAfterTheReminderIsPlayed();
    void theClockWaitsForAnActionToEnd();
    void nothingActsWhileTheHostIsAsked_data();
    void nothingActsWhileTheHostIsAsked();
    void twoSkipsInARowAreMarked();
    void handsFreePlayStopsAfterAnAlertUntilTheHostGoesOn();
    void aChoiceHeldAtTheAlertPlaysWhenTheHostGoesOn_data();
    void aChoiceHeldAtTheAlertPlaysWhenTheHostGoesOn();
    void handsFreeCanBeTurnedOnAndOffDuringTheGame();
    void aStandingRollRollsAgainAfterAPause_data();
    void aStandingRollRollsAgainAfterAPause();
    void theOptionsAskForTheParts_data();
    void theOptionsAskForTheParts();
};

void TestGameNight::aChoiceIsReadAsAPressReadsIt_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("plainWords");
    QTest::addColumn<bool>("played");
    QTest::newRow("ROLL tag") << esp("Bob", kRoll) << false << true;
    QTest::newRow("PASS tag inside a sentence") << esp("Bob", "so " + kPass + " then") << false << true;
    QTest::newRow("word with plain words") << esp("Bob", " Roll ") << true << true;
    QTest::newRow("word without plain words") << esp("Bob", "roll") << false << false;
    QTest::newRow("word inside a sentence") << esp("Bob", "roll please") << true << false;
    QTest::newRow("another player's choice") << esp("Cy", kRoll) << false << false;
    QTest::newRow("the name in other letter case") << esp("bob", kRoll) << false << false;
    QTest::newRow("said in public") << Cp1252::encode(QString("Bob: " + kRoll)) << false << false;
    QTest::newRow("no tag") << esp("Bob", "hello") << true << false;
    QTest::newRow("no sender") << Cp1252::encode(QString("ESP from Bob " + kRoll)) << false << false;
}

void TestGameNight::aChoiceIsReadAsAPressReadsIt()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, plainWords);
    QFETCH(bool, played);
    Night n(handsFree(plainWords));
    n.night.heardEsp(line);
    // The link tells of the same message as sender and text.
    if (const std::optional<EspBytes> esp = EspBytes::parse(QByteArrayView(line)); esp && esp->sender) {
        Night told(handsFree(plainWords));
        const QByteArrayView rest = esp->trimmed.sliced(EspBytes::kPrefix.size());
        told.night.heardPrivate(Cp1252::decode(*esp->sender), Cp1252::decode(rest.sliced(rest.indexOf(':') + 1)));
        told.time.advance(0);
        QCOMPARE(told.table.said, played ? QStringList{"step Bob"} : QStringList());
    }
    // Not in the callback that brought it: on the loop's next turn.
    QCOMPARE(n.table.said, QStringList());
    n.time.advance(0);
    QCOMPARE(n.table.said, played ? QStringList{"step Bob"} : QStringList());
}

void TestGameNight::aStepIsPlayedOnceWhateverComesFirst_data()
{
    QTest::addColumn<QString>("race");
    QTest::addColumn<QStringList>("said");
    QTest::newRow("the host presses first") << "press" << QStringList{"press Bob"};
    QTest::newRow("the choice comes during the press") << "during press" << QStringList{"press Bob"};
    QTest::newRow("the choice comes during a listing") << "during listing" << QStringList{"step Bob"};
    QTest::newRow("the same choice twice") << "twice" << QStringList{"step Bob"};
    QTest::newRow("the host presses after the step") << "press after" << QStringList{"step Bob", "press Bob"};
}

void TestGameNight::aStepIsPlayedOnceWhateverComesFirst()
{
    QFETCH(QString, race);
    QFETCH(QStringList, said);
    Night n(handsFree());
    if (race == "press") {
        n.night.heardEsp(esp("Bob", kRoll));
        n.table.press();
    } else if (race.startsWith("during")) {
        // The choice arrives while the action waits out a lag delay.
        n.table.running = true;
        n.night.heardEsp(esp("Bob", kRoll));
        n.time.advance(0);
        QCOMPARE(n.table.said, QStringList());
        n.table.running = false;
        if (race == "during press")
            n.table.press();
        else
            n.night.actionEnded(); // a listing says no marker
    } else if (race == "twice") {
        n.night.heardEsp(esp("Bob", kRoll));
        n.night.heardEsp(esp("Bob", kRoll));
    } else {
        n.night.heardEsp(esp("Bob", kRoll));
        n.time.advance(0);
        n.table.press();
    }
    n.time.advance(0);
    n.time.advance(10000);
    QCOMPARE(n.table.said, said);
}

void TestGameNight::aChoiceDuringTheActionThatStartsPlayIsPlayed()
{
    // "Continue to Game" says the first marker and then waits out its lag
    // delay; a quick player answers meanwhile, before the night has been
    // told that play has begun.
    FakeTime time;
    FakeTable table;
    GameNight night(table, time.nightTime(), handsFree());
    table.night = &night;
    table.running = true;
    night.heardEsp(esp("Bob", kRoll));
    time.advance(0);
    QCOMPARE(table.said, QStringList());
    table.running = false;
    night.actionEnded();
    time.advance(0);
    QCOMPARE(table.said, QStringList{"step Bob"});
}

void TestGameNight::nothingActsUnlessAskedFor()
{
    Night n{GameNight::Settings()};
    QVERIFY(!n.night.isActive());
    n.night.heardEsp(esp("Bob", kRoll));
    n.time.advance(3600 * 1000);
    QCOMPARE(n.table.said, QStringList());
    QCOMPARE(n.night.timeLeft(), std::nullopt);
}

void TestGameNight::aSilentPlayerIsRemindedOnceThenSkipped()
{
    GameNight::Settings s;
    s.remindAfterMs = 2000;
    s.skipAfterMs = 5000;
    Night n(s);
    n.table.inWords = {"Cy"};
    QCOMPARE(n.night.timeLeft(), 5000);
    n.time.advance(1999);
    QCOMPARE(n.table.said, QStringList());
    n.time.advance(1);
    const QString reminder = "Bob <- Reminder: it's your turn in Hogtumble; total 40. Press ROLL or PASS on your card.";
    QCOMPARE(n.table.said, QStringList{reminder});
    QCOMPARE(n.night.timeLeft(), 3000);
    n.time.advance(2999);
    QCOMPARE(n.table.said, QStringList{reminder});
    n.time.advance(1);
    QCOMPARE(n.table.said, (QStringList{reminder, "skip Bob"}));
    // The next player's marker has a clock of its own, and words for a
    // player of words.
    QCOMPARE(n.night.timeLeft(), 5000);
    n.time.advance(5000);
    QCOMPARE(n.table.said,
             (QStringList{reminder, "skip Bob",
                          "Cy <- Reminder: it's your turn in Hogtumble; total 15. Send roll or pass.", "skip Cy"}));
}

void TestGameNight::aPlayerWhoAnswersAfterTheReminderIsPlayed()
{
    GameNight::Settings s = handsFree();
    s.remindAfterMs = 2000;
    s.skipAfterMs = 5000;
    Night n(s);
    n.time.advance(2500);
    n.night.heardEsp(esp("Bob", kRoll));
    QCOMPARE(n.night.timeLeft(), std::nullopt);
    n.time.advance(0);
    QCOMPARE(n.table.said.size(), 2);
    QCOMPARE(n.table.said.last(), "step Bob");
    // The step prompts Bob again with no ROLL standing (the table's own
    // default): a new marker, a new reminder in time.
    n.time.advance(2000);
    QCOMPARE(n.table.said.size(), 3);
    QVERIFY(n.table.said.last().startsWith("Bob <- Reminder"));
    // A choice that comes while the reminder waits its lag delay is played
    // once the reminder is out.
    n.time.advance(2000); // Bob's third marker: the roll above said the second
    n.table.said.clear();
    n.table.duringSend = [&n] {
        n.night.heardEsp(esp("Bob", kPass));
        n.time.advance(0);
    };
    n.night.heardEsp(esp("Bob", kRoll));
    n.time.advance(0);
    n.time.advance(2000);
    QCOMPARE(n.table.said.size(), 3);
    QVERIFY(n.table.said[1].startsWith("Bob <- Reminder"));
    QCOMPARE(n.table.said[2], "step Bob");

    // Without hands-free the choice waits for the host's press, unskipped.
    GameNight::Settings clockOnly = s;
    clockOnly.handsFree = false;
    Night m(clockOnly);
    m.time.advance(2500);
    m.night.heardEsp(esp("Bob", kPass));
    m.time.advance(60000);
    QCOMPARE(m.table.said.size(), 1);
    QVERIFY(m.table.said.first().startsWith("Bob <- Reminder"));
}

void TestGameNight::theClockWaitsForAnActionToEnd()
{
    GameNight::Settings s;
    s.remindAfterMs = 2000;
    s.skipAfterMs = 5000;
    {
        // A listing runs when the reminder and the skip fall due: both come
        // once it has ended, in that order.
        Night n(s);
        n.table.running = true;
        n.time.advance(6000);
        QCOMPARE(n.table.said, QStringList());
        n.table.running = false;
        n.night.actionEnded();
        QCOMPARE(n.table.said.size(), 2);
        QVERIFY(n.table.said[0].startsWith("Bob <- Reminder"));
        QCOMPARE(n.table.said[1], "skip Bob");
    }
    {
        // A press meanwhile prompted anew: nothing falls due for the old
        // marker.
        Night n(s);
        n.table.running = true;
        n.time.advance(6000);
        n.table.running = false;
        n.table.press();
        QCOMPARE(n.table.said, QStringList{"press Bob"});
        QCOMPARE(n.night.timeLeft(), 5000);
    }
}

void TestGameNight::nothingActsWhileTheHostIsAsked_data()
{
    QTest::addColumn<QString>("choice"); // Bob's, while the host is asked; empty: none
    QTest::addColumn<QStringList>("afterTheAnswer");
    const QString reminder = "Bob <- Reminder: it's your turn in Hogtumble; total 40. Press ROLL or PASS on your card.";
    QTest::newRow("a choice") << kRoll << QStringList{"step Bob"};
    QTest::newRow("a silent player") << QString() << QStringList{reminder, "skip Bob"};
}

// While the host is asked about the game (New game, say), the night plays,
// reminds and skips nothing: a game that plays on under the question can be
// won meanwhile, or ended by the answer after steps the host meant to stop.
// What fell due meanwhile comes with the answer, in its order.
void TestGameNight::nothingActsWhileTheHostIsAsked()
{
    QFETCH(QString, choice);
    QFETCH(QStringList, afterTheAnswer);
    GameNight::Settings s = handsFree();
    s.remindAfterMs = 2000;
    s.skipAfterMs = 5000;
    Night n(s);
    {
        const GameNight::Question asked(&n.night);
        if (!choice.isEmpty())
            n.night.heardEsp(esp("Bob", choice));
        n.time.advance(60000);
        QCOMPARE(n.table.said, QStringList());
    }
    n.time.advance(0);
    QCOMPARE(n.table.said, afterTheAnswer);
}

void TestGameNight::twoSkipsInARowAreMarked()
{
    GameNight::Settings s;
    s.skipAfterMs = 5000;
    Night n(s);
    n.time.advance(5000); // Bob
    QVERIFY(!n.night.skippedTwice("Bob"));
    n.time.advance(5000); // Cy
    n.time.advance(5000); // Bob again
    QVERIFY(n.night.skippedTwice("Bob"));
    QVERIFY(!n.night.skippedTwice("Cy"));
    n.time.advance(5000); // Cy again
    QVERIFY(n.night.skippedTwice("Cy"));
    // A choice from Bob clears his mark.
    n.night.heardEsp(esp("Bob", kRoll));
    QVERIFY(!n.night.skippedTwice("Bob"));
    QVERIFY(n.night.skippedTwice("Cy"));
    // A new game starts with no marks.
    n.table.playing = false;
    n.night.actionEnded();
    QVERIFY(!n.night.skippedTwice("Cy"));
}

void TestGameNight::handsFreePlayStopsAfterAnAlertUntilTheHostGoesOn()
{
    GameNight::Settings s = handsFree();
    s.skipAfterMs = 5000;
    Night n(s);
    n.night.heardEsp(esp("Bob", kPass));
    n.table.alert = true; // the pass reaches the alert amount
    n.time.advance(0);
    QCOMPARE(n.table.said, QStringList{"step Bob"});
    QVERIFY(n.night.isHalted());
    QCOMPARE(n.night.timeLeft(), std::nullopt);
    n.night.heardEsp(esp("Bob", kRoll));
    n.time.advance(60000);
    QCOMPARE(n.table.said, QStringList{"step Bob"});
    // The host's own press still plays.
    n.table.press();
    QCOMPARE(n.table.said, (QStringList{"step Bob", "press Bob"}));
    QVERIFY(n.night.isHalted());

    n.night.goOn();
    QVERIFY(!n.night.isHalted());
    QCOMPARE(n.night.timeLeft(), 5000);
    n.night.heardEsp(esp("Bob", kRoll));
    n.time.advance(0);
    QCOMPARE(n.table.said.last(), "step Bob");
    // A later alert of the same game stops nothing again.
    QVERIFY(!n.night.isHalted());

    // Without hands-free play the game goes on after the alert as ever.
    GameNight::Settings clockOnly;
    clockOnly.skipAfterMs = 5000;
    Night m(clockOnly);
    m.table.alert = true;
    m.table.press();
    QVERIFY(!m.night.isHalted());
    m.time.advance(5000);
    QCOMPARE(m.table.said, (QStringList{"press Bob", "skip Bob"}));
}

void TestGameNight::aChoiceHeldAtTheAlertPlaysWhenTheHostGoesOn_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QStringList>("atGoOn");
    // Whoever is left unanswered for the clock's time is skipped: the
    // standing prompt, or the one the step said.
    QTest::addColumn<QStringList>("afterTheClock");
    QTest::newRow("chosen while held") << "before" << QStringList{"step Bob", "step Bob"}
                                       << QStringList{"step Bob", "step Bob", "skip Bob"};
    QTest::newRow("chosen after Go on") << "after" << QStringList{"step Bob", "step Bob"}
                                        << QStringList{"step Bob", "step Bob", "skip Bob"};
    QTest::newRow("no choice") << "none" << QStringList{"step Bob"} << QStringList{"step Bob", "skip Bob"};
    QTest::newRow("chosen while held, then the host pressed")
        << "before press" << QStringList{"step Bob", "press Bob"} << QStringList{"step Bob", "press Bob", "skip Bob"};
}

void TestGameNight::aChoiceHeldAtTheAlertPlaysWhenTheHostGoesOn()
{
    QFETCH(QString, choice);
    QFETCH(QStringList, atGoOn);
    QFETCH(QStringList, afterTheClock);
    GameNight::Settings s = handsFree();
    s.skipAfterMs = 5000;
    Night n(s);
    n.night.heardEsp(esp("Bob", kPass));
    n.table.alert = true;
    n.time.advance(0);
    QVERIFY(n.night.isHalted());
    if (choice.startsWith("before")) {
        // The choice for the prompt that stands comes while the scoreboard
        // offers Go on.
        n.night.heardEsp(esp("Bob", kRoll));
        n.time.advance(60000);
        QCOMPARE(n.table.said, QStringList{"step Bob"});
        if (choice.endsWith("press"))
            n.table.press();
    }
    n.night.goOn();
    if (choice == "after")
        n.night.heardEsp(esp("Bob", kRoll));
    n.time.advance(0);
    QCOMPARE(n.table.said, atGoOn);
    // The prompt that stands now has its clock's full time.
    QCOMPARE(n.night.timeLeft(), 5000);
    n.time.advance(4999);
    QCOMPARE(n.table.said, atGoOn);
    n.time.advance(1);
    QCOMPARE(n.table.said, afterTheClock);
}

void TestGameNight::handsFreeCanBeTurnedOnAndOffDuringTheGame()
{
    GameNight::Settings s;
    s.skipAfterMs = 5000;
    Night n(s);
    // Chosen before hands-free play was turned on: played as it comes on.
    n.night.heardEsp(esp("Bob", kRoll));
    n.night.setHandsFree(true);
    n.time.advance(0);
    QCOMPARE(n.table.said, QStringList{"step Bob"});
    // Turned off before the step's turn came: the host presses.
    n.night.heardEsp(esp("Bob", kRoll));
    n.night.setHandsFree(false);
    n.time.advance(0);
    QCOMPARE(n.table.said, QStringList{"step Bob"});
}

// A card's ROLL stands until its player passes, so no new choice comes after
// the prompt that follows a roll: hands-free play rolls again by itself,
// after a pause that leaves the player the time to pass instead.
void TestGameNight::aStandingRollRollsAgainAfterAPause_data()
{
    QTest::addColumn<QString>("meanwhile"); // what happens 1 s into the pause
    QTest::addColumn<bool>("handsFree");
    QTest::addColumn<QStringList>("said"); // by the pause's end
    QTest::addColumn<bool>("rollsOn");     // the next pause rolls again
    QTest::newRow("nothing") << "" << true << QStringList{"step Bob", "step Bob"} << true;
    // The bank ends Bob's turn: Cy, who has not chosen, is reminded in time.
    QTest::newRow("the player passes")
        << "pass" << true
        << QStringList{"step Bob", "step Bob",
                       "Cy <- Reminder: it's your turn in Hogtumble; total 15. Press ROLL or PASS on your card."}
        << false;
    QTest::newRow("an action ends") << "action" << true << QStringList{"step Bob", "step Bob"} << true;
    QTest::newRow("the host presses") << "press" << true << QStringList{"step Bob", "press Bob", "step Bob"} << true;
    QTest::newRow("the alert is raised") << "alert" << true << QStringList{"step Bob", "press Bob"} << false;
    QTest::newRow("without hands-free") << "" << false << QStringList{"step Bob"} << false;
}

void TestGameNight::aStandingRollRollsAgainAfterAPause()
{
    QFETCH(QString, meanwhile);
    QFETCH(bool, handsFree);
    QFETCH(QStringList, said);
    QFETCH(bool, rollsOn);
    GameNight::Settings s;
    s.handsFree = handsFree;
    s.remindAfterMs = 2000;
    s.skipAfterMs = 5000;
    s.rollAgainAfterMs = 3000;
    Night n(s);
    // Bob's ROLL, as a press would play it: it stands at the step's end.
    n.table.standingRoll = true;
    n.table.playStep();
    // Bob has chosen: no clock runs for him, and nobody reminds him.
    QCOMPARE(n.night.timeLeft(), std::nullopt);
    n.time.advance(1000);
    if (meanwhile == "pass") {
        n.night.heardEsp(esp("Bob", kPass));
        n.time.advance(0);
        // Played at once, not at the pause's end; the bank ends the turn.
        QCOMPARE(n.table.said.size(), 2);
        n.table.standingRoll = false;
        n.table.act("bank Bob", true);
        n.table.said.removeLast();
    } else if (meanwhile == "action") {
        n.night.actionEnded(); // a listing: no marker, the pause goes on
    } else if (meanwhile == "press" || meanwhile == "alert") {
        n.table.alert = meanwhile == "alert";
        n.table.press();
    }
    n.time.advance(1999);
    QCOMPARE(n.table.said.size(), meanwhile.isEmpty() || meanwhile == "action" ? 1 : 2);
    // The pause's end.
    n.time.advance(1);
    if (meanwhile == "press")
        n.time.advance(1000); // the press's prompt has a pause of its own
    QCOMPARE(n.table.said, said);
    n.time.advance(3000);
    if (rollsOn)
        said.append("step Bob");
    // Cy's turn has its clock.
    if (meanwhile == "pass")
        said.append("skip Cy");
    QCOMPARE(n.table.said, said);
}

void TestGameNight::theOptionsAskForTheParts_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("handsFree");
    QTest::addColumn<qint64>("remind");
    QTest::addColumn<qint64>("skip");
    QTest::addColumn<QString>("error");
    QTest::newRow("none") << QStringList{} << false << 0LL << 0LL << QString();
    QTest::newRow("all") << QStringList{"--hands-free", "--remind", "2", "--turn-timeout", "5"} << true << 2000LL
                         << 5000LL << QString();
    QTest::newRow("a clock alone") << QStringList{"--turn-timeout", "90"} << false << 0LL << 90000LL << QString();
    QTest::newRow("a reminder alone") << QStringList{"--remind", "86400"} << false << 86400000LL << 0LL << QString();
    QTest::newRow("no number") << QStringList{"--remind", "soon"} << false << 0LL << 0LL
                               << "--remind \"soon\" is no whole number of seconds from 1 to 86400";
    QTest::newRow("zero") << QStringList{"--turn-timeout", "0"} << false << 0LL << 0LL
                          << "--turn-timeout \"0\" is no whole number of seconds from 1 to 86400";
    QTest::newRow("more than a day") << QStringList{"--turn-timeout", "86401"} << false << 0LL << 0LL
                                     << "--turn-timeout \"86401\" is no whole number of seconds from 1 to 86400";
    QTest::newRow("the reminder after the skip")
        << QStringList{"--remind", "5", "--turn-timeout", "5"} << false << 0LL << 0LL
        << "--remind must come before --turn-timeout: the reminder would follow the skip";
}

void TestGameNight::theOptionsAskForTheParts()
{
    QFETCH(QStringList, args);
    QFETCH(bool, handsFree);
    QFETCH(qint64, remind);
    QFETCH(qint64, skip);
    QFETCH(QString, error);
    QCommandLineParser parser;
    GameNight::addOptions(parser);
    QVERIFY(parser.parse(QStringList{"hogtumble"} + args));
    QString why;
    const std::optional<GameNight::Settings> s = GameNight::settingsFrom(parser, &why);
    QCOMPARE(why, error);
    QCOMPARE(s.has_value(), error.isEmpty());
    if (s) {
        QCOMPARE(s->handsFree, handsFree);
        QCOMPARE(s->remindAfterMs, remind);
        QCOMPARE(s->skipAfterMs, skip);
    }
}

QTEST_GUILESS_MAIN(TestGameNight)
#include "tst_gamenight.moc"
