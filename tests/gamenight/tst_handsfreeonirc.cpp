// A hands-free game night on a real ngircd: the players are cards on IRC
// links of their own, the host's GameHost is on the IRC backend, and no
// PIGS is pressed after the odds. Each step the room hears equals what a
// press says in a twin game on the recording backend with the same throws,
// and the game reaches its alert.
#include "chatlink/transcript.h"
#include "fakenighttable.h"
#include "fakenighttime.h"
#include "game/gametexts.h"
#include "gamenight/gamehosttable.h"
#include "gamenight/gamenight.h"
#include "host/gamehost.h"
#include "irc/ircbackend.h"
#include "irc/ircplayerlink.h"
#include "shortgame.h"
#include "support/chatworld.h"
#include "support/ircroom.h"
#include "support/ngircdserver.h"
#include "support/teewadapi.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

namespace {

using IrcRoom::kHostNick;
using IrcRoom::kWaitMs;

const QString kRoll = GameTexts::kRollTag.toString();
const QString kPass = GameTexts::kPassTag.toString();

// The host's side in the room: the IRC backend, a tee that keeps what the
// host sends, the chat link with the console's lag wait, and the host of the
// game with a night on time the test moves.
struct IrcHost
{
    explicit IrcHost(quint16 port)
        : backend(IrcRoom::settingsFor(port, kHostNick), transcript)
        , tee(&backend)
        , chat(tee, [](int) { QCoreApplication::processEvents(); })
        , reader(chat, dir.filePath(QStringLiteral("temp.tmp")))
        , host(chat, reader, random)
        , table(host)
        , night(table, time.nightTime(), handsFree(true))
    {
        table.follow(night);
    }

    // What the host sent, in the recording backend's form, since the last
    // call.
    QStringList said()
    {
        QStringList out;
        for (const QString &p : tee.publics)
            out.append(u"SAY " % p);
        for (const auto &[to, text] : tee.esps)
            out.append(u"ESP " % to % u": " % text);
        tee.publics.clear();
        tee.esps.clear();
        return out;
    }
    qsizetype sentCount() const { return tee.publics.size() + tee.esps.size(); }

    bool sawEsp(const QString &from, const QString &text)
    {
        const QString line = u"ESP from " % from % u": " % text;
        return QTest::qWaitFor([&] { return transcript.lines().count(line) > espsSeen.value(line); }, kWaitMs)
            && (++espsSeen[line], true);
    }

    Transcript transcript;
    IrcBackend backend;
    TeeWadapi tee;
    ChatLink chat;
    QTemporaryDir dir;
    ChatLogReader reader;
    ScriptedRandom random;
    FakeTime time;
    GameHost host;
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
    QCOMPARE(byKind(room.said()), byKind(pressed.echoSaid()));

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
                return room.sentCount() >= said.size() && !room.host.isActionRunning();
            },
            kWaitMs);
        QVERIFY(played);
        QCOMPARE(byKind(room.said()), byKind(said));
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
