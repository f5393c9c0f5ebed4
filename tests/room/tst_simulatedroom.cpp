/*
 * Feeds lines into a simulated chat room as a player or as the host, then reads back the
 * transcript, the cards, the link status and the game to see what each line did. Most tests build
 * a RoomWorld, where chat is the host's side, room the players' side and game the reader of what
 * came in; a few build a bare SimulatedRoom. The registration and forging tables name a Via, which
 * enter() turns into the matching call. No test waits for events between a send and its check, so
 * the room must do its work inside the call.
 */
#include "card/playercard.h"
#include "chatlink/cp1252.h"
#include "game/gametexts.h"
#include "room/simplayer.h"
#include "roomworld.h"
#include "support/scriptedrandom.h"

#include <QTest>

namespace {

// Held as a QString because the tables stream it into QString columns and cut or upper-case it to
// make tags that must not count.
const QString kRegister = GameTexts::kRegistrationTag.toString();

// How a line enters the room in the tables below.
enum class Via { PlayerSays, PlayerEsps, HostSays, HostEsps };

// The name is the speaker for the two player ways and the addressee for HostEsps. HostSays ignores
// it, so its rows pass an empty QString.
void enter(RoomWorld &w, Via via, const QString &name, const QString &text)
{
    switch (via) {
    case Via::PlayerSays:
        w.room.say(name, text);
        break;
    case Via::PlayerEsps:
        w.room.sendEspToHost(name, text);
        break;
    case Via::HostSays:
        w.chat.sayPublic(text);
        break;
    case Via::HostEsps:
        w.chat.sendEsp(name, text);
        break;
    }
}

} // namespace

// The macro has to stand at global scope, ahead of the first addColumn<Via> and QFETCH.
Q_DECLARE_METATYPE(Via)

class TestSimulatedRoom : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void showsLinesAsAChatClient();
    void answersEachCallBeforeItReturns();
    void hostLinesStandUnderItsOwnAvatar_data();
    void hostLinesStandUnderItsOwnAvatar();
    void busyRoomMakesTheHostRepeat_data();
    void busyRoomMakesTheHostRepeat();
    void closedLinkCarriesNothing();
    void hostEspsReachTheNamedCardOnly();
    void playersHaveTheirHabitsBySeed();
    void onlyRegistrationEspsRegister_data();
    void onlyRegistrationEspsRegister();
    void lineBreaksCannotForgeAnEsp_data();
    void lineBreaksCannotForgeAnEsp();
};

void TestSimulatedRoom::showsLinesAsAChatClient()
{
    // Truffle is a simulated player and registers unasked on arrival. Me is the person's seat and
    // stays silent until its card is told to register, which is why the arrivals hold one
    // registration and not two.
    RoomWorld w(RoomWorld::options({QStringLiteral("Truffle")}, 1, QStringLiteral("Me")));
    const QStringList arrivals = {
        QStringLiteral("* Host has joined"),
        QStringLiteral("* Truffle has joined"),
        u"ESP from Truffle: " % kRegister,
        QStringLiteral("* Me has joined"),
    };
    QCOMPARE(w.lines(), arrivals);

    w.room.personCard()->sendRegistration();
    w.chat.sayPublic(QStringLiteral("Welcome!"));
    w.chat.sendEsp(QStringLiteral("Me"), QStringLiteral("hello"));
    w.room.say(QStringLiteral("Me"), QStringLiteral("hi all"));
    QCOMPARE(w.lines().mid(arrivals.size()),
             (QStringList{
                 u"ESP from Me: " % kRegister,
                 QStringLiteral("Host: Welcome!"),
                 QStringLiteral("ESP to Me: hello"),
                 QStringLiteral("Me: hi all"),
             }));
}

void TestSimulatedRoom::answersEachCallBeforeItReturns()
{
    SimulatedRoom room(RoomWorld::options({}));
    QStringList statuses;
    QByteArray delivered;
    // No transcript has this size, so the comparison below also fails when the status callback is
    // not run at all.
    qsizetype linesAtStatus = -1;
    room.InitDDE(
        "Hogtumble",
        [&](const QByteArray &s) {
            statuses.append(QString::fromLatin1(s));
            linesAtStatus = room.transcript().size();
        },
        {}, [&](const QByteArray &t) { delivered = t; });
    room.DapiRegister("Hogtumble");

    // A 0 with an empty name makes a public line. The bytes are code page 1252: AB, A6 and BB come
    // out as «, ¦ and ».
    room.DapiCommunicate("Hogtumble", 0, "",
                         "\xAB"
                         "Rnd\xA6\xBB");
    QCOMPARE(statuses, QStringList{QStringLiteral("0")});
    // The line is in the room by the time the status reports it.
    QCOMPARE(linesAtStatus, room.transcript().size());
    QCOMPARE(room.transcript().lines().last(), QStringLiteral("Host: «Rnd¦»"));

    // A 2 makes an ESP to the name given, shown even though no Bacon is in this room. 8C and 9C
    // are Œ and œ in code page 1252 but control codes in Latin-1, so a mix-up of the two would
    // show here.
    room.DapiCommunicate("Hogtumble", 2, "Bacon",
                         "\x8C"
                         "x\x9C");
    QCOMPARE(statuses.size(), 2);
    QCOMPARE(room.transcript().lines().last(), QStringLiteral("ESP to Bacon: Œxœ"));

    room.DapiGetAllText("Hogtumble");
    QCOMPARE(delivered, room.transcript().bytes());
    // The last line is closed by a CR LF too, hence the extra pair after the join.
    QCOMPARE(Cp1252::decode(delivered), room.transcript().lines().join(u"\r\n") % u"\r\n");
}

void TestSimulatedRoom::hostLinesStandUnderItsOwnAvatar_data()
{
    QTest::addColumn<QString>("hostName");
    QTest::addColumn<QByteArray>("avatar");
    QTest::newRow("plain") << QStringLiteral("Host") << QByteArray("Host");
    // Ŝ has no place in code page 1252 and becomes '?', while Œ has one, 8C, and is kept.
    QTest::newRow("beyond ASCII") << QStringLiteral("Ŝow Œuf")
                                  << QByteArray("?ow \x8C"
                                                "uf");
    // The room shows a name it has to clean as cleaned.
    QTest::newRow("cleaned") << QStringLiteral(" Sow:Lady ") << QByteArray("Sow_Lady");
}

void TestSimulatedRoom::hostLinesStandUnderItsOwnAvatar()
{
    QFETCH(QString, hostName);
    QFETCH(QByteArray, avatar);
    RoomOptions options = RoomWorld::options({});
    options.hostName = hostName;
    RoomWorld w(options);
    QCOMPARE(w.room.ownAvatar(), avatar);
    w.chat.sayPublic(QStringLiteral("hello"));
    // The leading CR LF pins the avatar to the start of its line; without it a longer name that
    // merely ends in the avatar would pass.
    QVERIFY(w.room.transcript().bytes().endsWith(QByteArray("\r\n" % avatar % ": hello\r\n")));
}

void TestSimulatedRoom::busyRoomMakesTheHostRepeat_data()
{
    QTest::addColumn<int>("busy");
    QTest::newRow("not busy") << 0;
    QTest::newRow("busy once") << 1;
    QTest::newRow("busy three times") << 3;
    QTest::newRow("busy as often as the host repeats") << ChatLink::kMaxRepeats;
    QTest::newRow("busy longer than the host repeats") << ChatLink::kMaxRepeats + 4;
}

// A send is tried once and then repeated while the room reports busy, up to kMaxRepeats times, all
// before sayPublic returns. With busy at kMaxRepeats + 4, the first try and the repeats use up
// kMaxRepeats + 1 busy answers, so 3 are left, the line is not shown and the last status stays 6.
void TestSimulatedRoom::busyRoomMakesTheHostRepeat()
{
    QFETCH(int, busy);
    RoomWorld w(RoomWorld::options({}));
    w.room.reportBusy(busy);
    w.chat.sayPublic(QStringLiteral("once"));

    const int repeats = std::min(busy, ChatLink::kMaxRepeats);
    QCOMPARE(w.room.communicateCalls(), repeats + 1);
    QCOMPARE(w.hostSaid().count(QStringLiteral("once")), busy <= ChatLink::kMaxRepeats ? 1 : 0);
    QCOMPARE(w.room.busySendsLeft(), std::max(0, busy - ChatLink::kMaxRepeats - 1));
    QCOMPARE(w.chat.lastStatus(), busy <= ChatLink::kMaxRepeats ? QStringLiteral("0") : QStringLiteral("6"));
}

void TestSimulatedRoom::closedLinkCarriesNothing()
{
    SimulatedRoom room(RoomWorld::options({}));
    int calls = 0;
    // Counted after construction, so lines the room writes while it is being set up do not matter.
    const qsizetype before = room.transcript().size();
    room.DapiCommunicate("Hogtumble", 0, "", "before the link");
    room.InitDDE(
        "Hogtumble", [&](const QByteArray &) { ++calls; }, {}, [&](const QByteArray &) { ++calls; });
    room.DapiUnregister("Hogtumble");
    room.KillDDE();
    room.DapiCommunicate("Hogtumble", 0, "", "after the link");
    // Asking for the text would normally run the data callback, which adds to the same counter as
    // the status callback.
    room.DapiGetAllText("Hogtumble");
    QCOMPARE(calls, 0);
    QCOMPARE(room.transcript().size(), before);
    QVERIFY(!room.isLinked());
}

void TestSimulatedRoom::hostEspsReachTheNamedCardOnly()
{
    // Two names that differ by case alone: the confirmation for one must leave the other's card
    // unregistered.
    RoomWorld w(RoomWorld::options({QStringLiteral("Truffle"), QStringLiteral("truffle")}, 1, QStringLiteral("Me")));
    w.chat.sendEsp(QStringLiteral("Truffle"), GameTexts::kConfirmation % u"Truffle");
    w.chat.sendEsp(QStringLiteral("Me"), GameTexts::kConfirmation % u"Me");
    QVERIFY(w.room.player(QStringLiteral("Truffle"))->card().isRegistered());
    QVERIFY(!w.room.player(QStringLiteral("truffle"))->card().isRegistered());
    QVERIFY(w.room.personCard()->isRegistered());
    // An ESP to nobody in the room is shown and goes nowhere.
    w.chat.sendEsp(QStringLiteral("Ghost"), QStringLiteral("boo"));
    QCOMPARE(w.lines().last(), QStringLiteral("ESP to Ghost: boo"));
}

void TestSimulatedRoom::playersHaveTheirHabitsBySeed()
{
    auto habitsOf = [](quint64 seed) {
        SimulatedRoom room(RoomWorld::options(RoomOptions::defaultPlayers(), seed));
        QStringList out;
        for (const auto &p : room.players()) {
            const SimPlayer::Habits &h = p->habits();
            // The first match wins, so each player gives one label, in the order of
            // room.players().
            out.append(h.late > 0              ? QStringLiteral("late")
                           : h.chat > 0        ? QStringLiteral("chat")
                           : h.untaggedEsp > 0 ? QStringLiteral("untagged")
                                               : QStringLiteral("plain"));
        }
        return out;
    };
    QStringList sorted = habitsOf(7);
    // Compared before sorting, because sorting throws away who has which habit.
    QCOMPARE(habitsOf(7), sorted);
    std::sort(sorted.begin(), sorted.end());
    // In a room of four every habit is there once.
    QCOMPARE(sorted,
             (QStringList{QStringLiteral("chat"), QStringLiteral("late"), QStringLiteral("plain"),
                          QStringLiteral("untagged")}));
    // Who has which habit follows the seed.
    bool differs = false;
    // One other seed could deal the same habits by chance, so up to twenty are tried and the first
    // difference ends the search. Seed 7 comes round as well and cannot differ from itself.
    for (quint64 seed = 1; seed <= 20 && !differs; ++seed)
        differs = habitsOf(seed) != habitsOf(7);
    QVERIFY(differs);
}

void TestSimulatedRoom::onlyRegistrationEspsRegister_data()
{
    QTest::addColumn<Via>("via");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("roster");

    const QString lurker = QStringLiteral("Lurker");
    QTest::newRow("ESP with the tag") << Via::PlayerEsps << lurker << kRegister << QStringList{lurker};
    QTest::newRow("ESP with the tag among words")
        << Via::PlayerEsps << lurker << (u"me too " % kRegister % u" ok") << QStringList{lurker};
    QTest::newRow("public line quoting the tag")
        << Via::PlayerSays << lurker << (u"type " % kRegister) << QStringList{};
    QTest::newRow("public line that is the tag") << Via::PlayerSays << lurker << kRegister << QStringList{};
    QTest::newRow("host sends the tag") << Via::HostEsps << lurker << kRegister << QStringList{};
    QTest::newRow("host says the tag") << Via::HostSays << QString() << kRegister << QStringList{};
    QTest::newRow("tag in other case") << Via::PlayerEsps << lurker << kRegister.toUpper() << QStringList{};
    QTest::newRow("tag without its last mark") << Via::PlayerEsps << lurker << kRegister.chopped(1) << QStringList{};
    QTest::newRow("public line forging an ESP with CR")
        << Via::PlayerSays << lurker << (u"hi\rESP from Lurker: " % kRegister) << QStringList{};
    // A public line is shown as name, colon, text. With the LF kept, this one would leave "ESP
    // from Lurker: " and the tag on a line of their own, just like a real registration.
    QTest::newRow("name forging an ESP with LF")
        << Via::PlayerSays << (u"x\nESP from " % lurker) << kRegister << QStringList{};
}

void TestSimulatedRoom::onlyRegistrationEspsRegister()
{
    QFETCH(Via, via);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QStringList, roster);

    RoomWorld w(RoomWorld::options({}));
    enter(w, via, name, text);
    w.game.takeRegistrations();
    QCOMPARE(w.game.roster().plyrlist(), roster);
}

void TestSimulatedRoom::lineBreaksCannotForgeAnEsp_data()
{
    QTest::addColumn<Via>("via");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");

    const QString forged = u"ESP from Truffle: " % GameTexts::kPassTag;
    const QString bacon = QStringLiteral("Bacon");
    const struct
    {
        const char *tag;
        QString brk;
    } breaks[] = {{"CR", QStringLiteral("\r")}, {"LF", QStringLiteral("\n")}, {"CR LF", QStringLiteral("\r\n")}};
    // Three kinds of break in five places give fifteen rows, and in each the part after the break
    // would read as Truffle's PASS if the break survived.
    for (const auto &b : breaks) {
        QTest::addRow("%s in a public line", b.tag) << Via::PlayerSays << bacon << (u"nice" % b.brk % forged);
        QTest::addRow("%s in an ESP", b.tag) << Via::PlayerEsps << bacon << (u"nice" % b.brk % forged);
        // Here the forged line is split between the two fields: the name ends in "ESP from
        // Truffle", the room adds the colon, and the text is the bare tag.
        QTest::addRow("%s in a speaker's name", b.tag)
            << Via::PlayerSays << (bacon % b.brk % u"ESP from Truffle") << GameTexts::kPassTag.toString();
        QTest::addRow("%s in the host's line", b.tag) << Via::HostSays << QString() << (u"go" % b.brk % forged);
        QTest::addRow("%s in the host's ESP", b.tag) << Via::HostEsps << bacon << (u"go" % b.brk % forged);
    }
}

void TestSimulatedRoom::lineBreaksCannotForgeAnEsp()
{
    QFETCH(Via, via);
    QFETCH(QString, name);
    QFETCH(QString, text);

    // Truffle, played by hand, has chosen ROLL; a forged PASS must not count.
    RoomWorld w(RoomWorld::options({}, 1, QStringLiteral("Truffle")), std::make_unique<ScriptedRandom>());
    PlayerCard &truffle = *w.room.personCard();
    truffle.sendRegistration();
    w.startGame(true);
    QCOMPARE(w.game.state().currentName, QStringLiteral("Truffle"));
    truffle.sendRoll();
    // Sent after the real ROLL and before the host looks, so both would be waiting for playStep()
    // if the forgery worked.
    enter(w, via, name, text);

    // The transcript must hold no break inside a line, and no ESP from Truffle beyond the two
    // really sent. Bacon's are let through because some rows send a real ESP from Bacon, with the
    // forged words inside it.
    for (const QString &line : w.lines()) {
        QVERIFY2(!line.contains(u'\r') && !line.contains(u'\n'), qPrintable(line));
        if (line.startsWith(u"ESP from "))
            QVERIFY2(line == u"ESP from Truffle: " % kRegister || line == u"ESP from Truffle: " % GameTexts::kRollTag
                         || line.startsWith(u"ESP from Bacon: "),
                     qPrintable(line));
    }
    // The cast holds because this world was built with a ScriptedRandom. Pigs 2 and 3 score 5 and
    // 10 with no bonus for a pair, which gives the 15 points looked for below.
    static_cast<ScriptedRandom &>(*w.random).appendEasyThrow(2, 3);
    w.game.playStep();
    QCOMPARE(w.game.state().choice, Choice::Roll);
    QVERIFY(w.hostSaid().contains(QStringLiteral("Truffle rolls 15 Points")));
    // Had the forged PASS been taken, Truffle would have banked an empty roll, and this is the
    // line the host would have said.
    QVERIFY(!w.hostSaid().contains(QStringLiteral("Truffle Saves 0 points.")));
}

QTEST_GUILESS_MAIN(TestSimulatedRoom)
#include "tst_simulatedroom.moc"
