// A hands-free game night on a real ngircd: the players are cards on IRC
// links of their own, the host's GameHost is on the IRC backend, and no
// PIGS is pressed after the odds. Each step the room hears equals what a
// press says in a twin game on the recording backend with the same throws,
// and the game reaches its alert.
#include "fakenighttable.h"
#include "fakenighttime.h"
#include "game/gametexts.h"
#include "gamenight/gamehosttable.h"
#include "gamenight/gamenight.h"
#include "irc/ircplayerlink.h"
#include "shortgame.h"
#include "support/chatworld.h"
#include "support/ircgamehost.h"
#include "support/ngircdserver.h"

#include <QTest>

namespace {

using IrcRoom::kHostNick;
using IrcRoom::kWaitMs;

const QString kRoll = GameTexts::kRollTag.toString();
const QString kPass = GameTexts::kPassTag.toString();

// The host's side in the room, with a night on time the test moves.
struct IrcHost : IrcGameHost
{
    explicit IrcHost(quint16 port)
        : IrcGameHost(IrcRoom::settingsFor(port, kHostNick))
        , table(host)
        , night(table, time.nightTime(), handsFree(true))
    {
        table.follow(night);
    }

    // Waits for one more of this ESP in the host's chat text than it held
    // the last time this was asked.
    bool sawEsp(const QString &from, const QString &text)
    {
        const QString line = u"ESP from " % from % u": " % text;
        return IrcChat::sawEsp(from, text, espsSeen.value(line)) && (++espsSeen[line], true);
    }

    FakeTime time;
    GameHostTable table;
    GameNight night;
    QHash<QString, qsizetype> espsSeen;
};

// The same game pressed on the recording backend.
struct PressedTwin : ChatWorld
{
    PressedTwin()
        : host(chat, reader, random)
    {
        link.setOwnAvatar(kHostNick.toUtf8());
    }
    GameHost host;
};

// The publics first, then the ESPs, each in the order sent: the tee keeps
// the two apart.
QStringList byKind(const QStringList &lines)
{
    QStringList publics;
    QStringList esps;
    for (const QString &l : lines)
        (l.startsWith(u"SAY ") ? publics : esps).append(l);
    return publics + esps;
}

using ShortGame::Step;
const QList<Step> kGame = ShortGame::steps("al", "bo");

} // namespace

class TestHandsFreeOnIrc : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aWholeGameSaysWhatPressesWouldSay();
};

void TestHandsFreeOnIrc::aWholeGameSaysWhatPressesWouldSay()
{
    NgircdServer server;
    QString why;
    QVERIFY2(server.start(&why), qPrintable(why));

    IrcHost room(server.port());
    room.chat.openLink();
    QVERIFY(room.backend.isUp());
    std::map<QString, std::unique_ptr<IrcPlayerLink>> cards;
    for (const QString &nick : {u"al"_qs, u"bo"_qs}) {
        cards[nick] = std::make_unique<IrcPlayerLink>(IrcRoom::settingsFor(server.port(), nick));
        cards[nick]->start();
    }
    QStringList boHeard;
    QObject::connect(cards["bo"].get(), &IrcPlayerLink::hostSaidPublicly,
                     [&boHeard](const QString &text) { boHeard.append(text); });
    QVERIFY(QTest::qWaitFor([&] { return cards["al"]->isUp() && cards["bo"]->isUp(); }, kWaitMs));

    PressedTwin pressed;
    for (GameHost *h : {&room.host, &pressed.host}) {
        h->game().setPlainWords(true);
        h->setAlertAmount("30");
        h->startHosting();
    }
    const QString reg = GameTexts::kRegistrationTag.toString();
    for (const QString &nick : {u"al"_qs, u"bo"_qs}) {
        QVERIFY(cards[nick]->sendEsp(reg));
        QVERIFY(room.sawEsp(nick, reg));
        pressed.link.appendChatLine(ChatWorld::esp(nick, reg));
    }
    for (GameHost *h : {&room.host, &pressed.host}) {
        h->takeRegistrations();
        h->closeRegistration();
        h->chooseOdds(GameState::Odds::Easy);
        h->startGame();
    }
    QCOMPARE(room.host.game().roster().plyrlist(), (QStringList{u"al"_qs, u"bo"_qs}));
    QCOMPARE(byKind(room.tee.takeSaid()), byKind(pressed.echoSaid()));

    for (const Step &step : kGame) {
        if (step.pigOne >= 0) {
            room.random.appendEasyThrow(step.pigOne, step.pigTwo);
            pressed.random.appendEasyThrow(step.pigOne, step.pigTwo);
        }
        pressed.link.appendChatLine(ChatWorld::esp(step.player, step.choice));
        pressed.host.playStep();
        const QStringList said = pressed.echoSaid();
        QVERIFY(!said.isEmpty());

        // The card sends its choice; the night plays the step on its next
        // turn, when the host has heard it. No press.
        QVERIFY(cards[step.player]->sendEsp(step.choice));
        QVERIFY2(room.sawEsp(step.player, step.choice), qPrintable(step.choice));
        const bool played = QTest::qWaitFor(
            [&] {
                room.time.advance(0);
                return room.tee.untaken() >= said.size() && !room.host.isActionRunning();
            },
            kWaitMs);
        QVERIFY(played);
        QCOMPARE(byKind(room.tee.takeSaid()), byKind(said));
    }
    QVERIFY(room.host.game().winner());
    QCOMPARE(room.host.game().winner()->name, "al");
    QCOMPARE(room.host.state().roundCounter, pressed.host.state().roundCounter);
    QCOMPARE(room.random.left(), 0);
    QVERIFY(room.night.isHalted());
    // The room itself carried it to the players.
    QTRY_VERIFY_WITH_TIMEOUT(
        std::any_of(boHeard.begin(), boHeard.end(), [](const QString &l) { return l.startsWith(u"ALERT"); }), kWaitMs);

    for (auto &[nick, card] : cards)
        card->stop();
    room.chat.closeLink();
}

QTEST_GUILESS_MAIN(TestHandsFreeOnIrc)
#include "tst_handsfreeonirc.moc"
