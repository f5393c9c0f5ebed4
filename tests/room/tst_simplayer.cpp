/*
 * Tests a simulated player alone, with no room or game: lines are fed in through hearPublic and
 * hearEsp, and the answers are caught from its signals. Short event codes such as "M" or "C2:19"
 * are turned by hear() into the lines the game itself would produce, so a data row can spell out a
 * whole course of play. The tests cover the choice between ROLL and PASS, registration, late
 * answers and reminders, and chatter. Habits set to 1.0 and fixed seeds make the random behaviour
 * predictable.
 */
#include "game/game.h"
#include "game/gametexts.h"
#include "room/simplayer.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const QString kHost = QStringLiteral("Host");
const QString kName = QStringLiteral("Truffle");
const QString kRoll = GameTexts::kRollTag.toString();
const QString kPass = GameTexts::kPassTag.toString();

// A line the player hears: "M" a marker for it, "O" a marker for another
// player, "R" the host's private reminder, "X" a private line from another
// player, "C<state>:<score>" a card message sent to it.
void hear(SimPlayer &p, const QString &event, qint64 &round)
{
    const QString reminder =
        QStringLiteral("Reminder: it's your turn in Hogtumble; total 0. Press ROLL or PASS on your card.");
    if (event == u"R") {
        p.hearEsp(kHost, reminder);
    } else if (event == u"X") {
        // The text is the same as the host's reminder, so nothing but the sender tells the player
        // to ignore it.
        p.hearEsp(QStringLiteral("Bacon"), reminder);
    } else if (event == u"M") {
        p.hearPublic(kHost, Game::markerLine(++round, kName));
    } else if (event == u"O") {
        p.hearPublic(kHost, Game::markerLine(++round, QStringLiteral("Bacon")));
    } else {
        // Whatever is not one of the letters above is read as a card message: "C2:19" loses its C
        // and splits into state "2" and score "19". An event without a colon would leave no second
        // part to read.
        const QStringList parts = event.sliced(1).split(u':');
        p.hearEsp(kHost, Game::cardMessage(QStringLiteral("1"), QStringLiteral("2"), parts.at(0), parts.at(1)));
    }
}

QStringList espsAfter(SimPlayer &p, const QStringList &events)
{
    // The spy has to exist before the first event, or early answers would be missed.
    QSignalSpy sent(&p, &SimPlayer::espToHost);
    qint64 round = 0;
    for (const QString &e : events)
        hear(p, e, round);
    QStringList out;
    for (const auto &args : sent)
        out.append(args.at(0).toString());
    return out;
}

bool hasTag(const QString &text)
{
    return text.contains(GameTexts::kRollTag) || text.contains(GameTexts::kPassTag)
        || text.contains(GameTexts::kRegistrationTag);
}

} // namespace

class TestSimPlayer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void choosesByTheRunningRoll_data();
    void choosesByTheRunningRoll();
    void registersOnArrivalAndOnTheCall();
    void answersOnePromptLateAtMost();
    void answersAReminderToAPromptItLetPass_data();
    void answersAReminderToAPromptItLetPass();
    void chatsAndSendsUntaggedEsps();
    void sameSeedSameHabitsSameGame();
};

void TestSimPlayer::choosesByTheRunningRoll_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("choice");

    auto row = [](const char *name, QStringList events, const QString &choice) {
        QTest::newRow(name) << events << choice;
    };
    row("first marker of the turn", {QStringLiteral("M")}, kRoll);
    row("no choice yet", {QStringLiteral("M"), QStringLiteral("C3:0"), QStringLiteral("M")}, kRoll);
    // The player under test holds at 20. This row and the next pin the edge: 19 rolls on, 20
    // passes.
    row("roll below 20", {QStringLiteral("M"), QStringLiteral("C2:19"), QStringLiteral("M")}, kRoll);
    row("roll of 20", {QStringLiteral("M"), QStringLiteral("C2:20"), QStringLiteral("M")}, kPass);
    row("roll above 20", {QStringLiteral("M"), QStringLiteral("C2:45"), QStringLiteral("M")}, kPass);
    // A saved total of 90 and a running 10 make 100, so the player passes although 10 is below the
    // hold of 20. The "O" in the middle ends the first turn.
    row("bank would reach the alert amount",
        {QStringLiteral("M"), QStringLiteral("C2:20"), QStringLiteral("M"), QStringLiteral("C0:90"),
         QStringLiteral("O"), QStringLiteral("M"), QStringLiteral("C2:10"), QStringLiteral("M")},
        kPass);
    // The same course with one point less: 89 + 10 = 99 does not reach 100, so the usual hold of
    // 20 decides and the player rolls.
    row("bank would fall short of the alert amount",
        {QStringLiteral("M"), QStringLiteral("C2:20"), QStringLiteral("M"), QStringLiteral("C0:89"),
         QStringLiteral("O"), QStringLiteral("M"), QStringLiteral("C2:10"), QStringLiteral("M")},
        kRoll);
    // The total can also come from a message in the turn itself: 95 + 5 = 100.
    row("total at the start of the turn counts",
        {QStringLiteral("M"), QStringLiteral("C3:95"), QStringLiteral("M"), QStringLiteral("C2:5"),
         QStringLiteral("M")},
        kPass);
    // The total of 120 alone must not cause a PASS, since with no running roll there is nothing to
    // save.
    row("past the alert amount with nothing to bank",
        {QStringLiteral("M"), QStringLiteral("C3:120"), QStringLiteral("M")}, kRoll);
    row("Pig Out drops the roll",
        {QStringLiteral("M"), QStringLiteral("C2:15"), QStringLiteral("M"), QStringLiteral("C1:70"),
         QStringLiteral("O"), QStringLiteral("M")},
        kRoll);
    // A running 25 would mean PASS if it were kept. The marker for another player ends the turn
    // and clears it, so the player starts again with ROLL.
    row("a skipped turn drops the roll",
        {QStringLiteral("M"), QStringLiteral("C2:25"), QStringLiteral("O"), QStringLiteral("M")}, kRoll);
}

void TestSimPlayer::choosesByTheRunningRoll()
{
    QFETCH(QStringList, events);
    QFETCH(QString, choice);
    // The pair is the running roll to hold at and the alert amount. The habits keep their
    // defaults, under which each marker for the player is answered.
    SimPlayer p(kName, kHost, {}, {20, 100}, 1);
    const QStringList sent = espsAfter(p, events);
    QVERIFY(!sent.isEmpty());
    QCOMPARE(sent.last(), choice);
    // One answer per marker for it, never one for another player's marker.
    QCOMPARE(sent.size(), events.count(QStringLiteral("M")));
}

void TestSimPlayer::registersOnArrivalAndOnTheCall()
{
    SimPlayer p(kName, kHost, {}, {}, 1);
    QSignalSpy sent(&p, &SimPlayer::espToHost);
    const QString call = GameTexts::kCallForRegistrations.toString();
    p.arrive();
    p.hearPublic(kHost, call);
    p.hearPublic(QStringLiteral("Bacon"), call);
    // One registration on arrival and one for the host's call; the same call from Bacon is
    // ignored.
    QCOMPARE(sent.count(), 2);
    // Once the host has confirmed the registration, a further call gets no answer and the count
    // stays at 2.
    p.hearEsp(kHost, GameTexts::kConfirmation % kName);
    p.hearPublic(kHost, call);
    QCOMPARE(sent.count(), 2);
    for (const auto &args : sent)
        QCOMPARE(args.at(0).toString(), GameTexts::kRegistrationTag.toString());
}

void TestSimPlayer::answersOnePromptLateAtMost()
{
    SimPlayer::Habits late;
    // At 1.0 the player lets every new prompt pass, which takes chance out of the test.
    late.late = 1.0;
    SimPlayer p(kName, kHost, late, {}, 1);
    QSignalSpy sent(&p, &SimPlayer::espToHost);
    qint64 round = 0;
    QList<int> answered;
    for (int marker = 1; marker <= 6; ++marker) {
        const qsizetype before = sent.count();
        hear(p, QStringLiteral("M"), round);
        if (sent.count() > before)
            answered.append(marker);
    }
    // A prompt let pass is made up for at the next marker, which closes the wait. Markers 1, 3 and
    // 5 go by and 2, 4 and 6 are answered, so the player never misses two in a row.
    QCOMPARE(answered, (QList<int>{2, 4, 6}));
    // A marker for someone else ends the wait: the next marker is new again.
    hear(p, QStringLiteral("M"), round);
    hear(p, QStringLiteral("O"), round);
    const qsizetype before = sent.count();
    hear(p, QStringLiteral("M"), round);
    // Had the wait lasted through the other player's marker, this one would have been answered.
    QCOMPARE(sent.count(), before);
}

void TestSimPlayer::answersAReminderToAPromptItLetPass_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("answers");
    // The late habit lets "M" pass, so a reminder is what draws the answer.
    QTest::newRow("the prompt let pass") << QStringList{"M", "R"} << 1;
    QTest::newRow("a second reminder") << QStringList{"M", "R", "R"} << 1;
    // The second marker already drew the one answer, so the reminder finds nothing left to answer.
    QTest::newRow("the prompt answered already") << QStringList{"M", "M", "R"} << 1;
    // The prompt lapsed when the turn went to Bacon, so a reminder that comes after it is ignored.
    QTest::newRow("the turn gone to another") << QStringList{"M", "O", "R"} << 0;
    QTest::newRow("a private line from another player") << QStringList{"M", "X"} << 0;
}

void TestSimPlayer::answersAReminderToAPromptItLetPass()
{
    QFETCH(QStringList, events);
    QFETCH(int, answers);
    SimPlayer::Habits late;
    late.late = 1.0;
    SimPlayer p(kName, kHost, late, {}, 1);
    const QStringList sent = espsAfter(p, events);
    QCOMPARE(sent.size(), answers);
    for (const QString &esp : sent)
        QVERIFY2(esp.contains(kRoll) || esp.contains(kPass), qPrintable(esp));
}

void TestSimPlayer::chatsAndSendsUntaggedEsps()
{
    SimPlayer::Habits talkative;
    talkative.chat = 1.0;
    talkative.untaggedEsp = 1.0;
    SimPlayer p(kName, kHost, talkative, {}, 1);
    QSignalSpy said(&p, &SimPlayer::saysPublicly);
    QSignalSpy sent(&p, &SimPlayer::espToHost);
    p.hearPublic(QStringLiteral("Bacon"), QStringLiteral("hello"));
    // Another player's line triggers neither habit, so simulated players cannot set each other
    // talking without end.
    QCOMPARE(said.count(), 0);
    QCOMPARE(sent.count(), 0);
    // The line is no marker for this player, so it calls for no ROLL or PASS and each ESP counted
    // below comes from the untagged habit. Forty draws give the chat lines that quote a tag a
    // chance to turn up.
    for (int i = 0; i < 40; ++i)
        p.hearPublic(kHost, QStringLiteral("Bacon rolls 5 Points"));
    QCOMPARE(said.count(), 40);
    QCOMPARE(sent.count(), 40);
    bool quotedATag = false;
    for (const auto &args : said) {
        QVERIFY(SimPlayer::chatLines().contains(args.at(0).toString()));
        quotedATag = quotedATag || hasTag(args.at(0).toString());
    }
    // Some of the stock chat lines quote a tag in public, where it must not count as an answer;
    // this makes sure such a line was really said.
    QVERIFY(quotedATag);
    for (const auto &args : sent)
        QVERIFY2(!hasTag(args.at(0).toString()), qPrintable(args.at(0).toString()));
}

void TestSimPlayer::sameSeedSameHabitsSameGame()
{
    // At one half each, the habits sometimes fire and sometimes do not, so the outcome depends on
    // the seed.
    const SimPlayer::Habits mixed{0.5, 0.5, 0.5};
    auto run = [&](std::uint64_t seed) {
        SimPlayer p(kName, kHost, mixed, {}, seed);
        QStringList out;
        // Both signals go into one list with different prefixes, so the comparison covers the
        // order of chat and ESPs as well as their texts.
        QObject::connect(&p, &SimPlayer::saysPublicly, &p, [&](const QString &t) { out.append(u"say " % t); });
        QObject::connect(&p, &SimPlayer::espToHost, &p, [&](const QString &t) { out.append(u"esp " % t); });
        qint64 round = 0;
        for (int i = 0; i < 30; ++i)
            hear(p, QStringLiteral("M"), round);
        return out;
    };
    // Each run builds a new player, so equal output means the seed alone settles its random
    // choices. The next check shows that the seed is in fact used.
    QCOMPARE(run(11), run(11));
    QVERIFY(run(11) != run(12));
}

QTEST_GUILESS_MAIN(TestSimPlayer)
#include "tst_simplayer.moc"
