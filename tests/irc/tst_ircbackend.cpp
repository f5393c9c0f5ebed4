#include "chatlink/chatlink.h"
#include "chatlink/chatlogreader.h"
#include "chatlink/cp1252.h"
#include "chatlink/textline.h"
#include "chatlink/transcript.h"
#include "game/game.h"
#include "game/gametexts.h"
#include "irc/ircbackend.h"
#include "irc/ircplayerlink.h"
#include "support/fakegamedisplay.h"
#include "support/fakeircserver.h"
#include "support/ircgame.h"
#include "support/ngircdserver.h"
#include "support/rawircclient.h"
#include "support/scriptedrandom.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include "support/ircroom.h"

#include <memory>

namespace {

using IrcRoom::kChannel;
using IrcRoom::kHostNick;
using IrcRoom::kWaitMs;
using IrcRoom::settingsFor;

// A player's program as far as the link goes: what it heard, what it was
// sent, and the bytes of those ESPs as they came off the wire.
struct Player
{
    Player(const IrcSettings &s)
        : link(s)
    {
        QObject::connect(&link, &IrcPlayerLink::hostSaidPublicly, [this](const QString &t) { heard.append(t); });
        QObject::connect(&link, &IrcPlayerLink::hostSentEsp, [this](const QString &t) { esps.append(t); });
        QObject::connect(&link.connection(), &IrcConnection::lineReceived, [this](const QByteArray &line) {
            const auto m = IrcMessage::parse(line);
            if (m && m->command == "PRIVMSG" && m->sourceNick() == kHostNick.toUtf8() && m->param(0) != "#pigs")
                espBytes.append(m->param(1));
        });
    }
    QString nick() const { return link.connection().settings().nick; }

    IrcPlayerLink link;
    QStringList heard;
    QStringList esps;
    QByteArrayList espBytes;
};

// The console's side of a game in a real IRC room, and the players in the
// room.
struct Table : IrcGame
{
    Table(quint16 port, IrcSettings hostSettings)
        : IrcGame(std::move(hostSettings))
        , m_port(port)
    {}

    Player &addPlayer(const QString &nick, int backoffMs = 50)
    {
        IrcSettings s = settingsFor(m_port, nick);
        s.backoffInitialMs = backoffMs;
        players.push_back(std::make_unique<Player>(s));
        players.back()->link.start();
        return *players.back();
    }
    bool allPlayersUp(int timeoutMs = kWaitMs)
    {
        return QTest::qWaitFor(
            [&] { return std::all_of(players.begin(), players.end(), [](const auto &p) { return p->link.isUp(); }); },
            timeoutMs);
    }
    Player &player(const QString &nick)
    {
        for (auto &p : players) {
            if (p->nick() == nick)
                return *p;
        }
        qFatal("no such player");
    }
    std::vector<std::unique_ptr<Player>> players;

private:
    quint16 m_port;
};

} // namespace

class TestIrcBackend : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void playsTurnsWithExactTexts();
    void serverRestartMidGameLosesNothing();
    void controlCharactersForgeNoLine_data();
    void controlCharactersForgeNoLine();
    void looseServerForgesNoLine_data();
    void looseServerForgesNoLine();
    void roomEventsInTheChatText();
    void renamesAsTheChatTextShowsThem_data();
    void renamesAsTheChatTextShowsThem();
    void playerLinkHearsOnlyTheHost();
    void ctcp_data();
    void ctcp();
    void encoding_data();
    void encoding();
    void longLineArrivesWhole();
    void fullQueueReportsSix();
    void closingDeliversTheQueue();
    void lookAlikeNicks_data();
    void lookAlikeNicks();
    void lookAlikeHostOnARealServer();
    void takenNickAtStartIsAnError();
    void takesTheNickBackAfterAReconnect_data();
    void takesTheNickBackAfterAReconnect();
    void tellsWhatTheStartWaitsFor();
    void openingFailsWithAClearCause_data();
    void openingFailsWithAClearCause();
    void whoSpeaksForANick_data();
    void whoSpeaksForANick();
    void cutNickAfterAReconnectIsTold();
    void loginRefusedAfterAReconnectIsNotTriedAgain();
    void aPlayerBackUnderAnotherNickKeepsSeatTotalAndTurn();

private:
    // Registers amy, bob and cat, closes registration and starts the game in
    // easy odds; the players check every text on the way.
    void registerThree(Table &t);

    std::unique_ptr<NgircdServer> m_server;
};

void TestIrcBackend::init()
{
    m_server = std::make_unique<NgircdServer>();
    QString why;
    QVERIFY2(m_server->start(&why), qPrintable(why));
}

void TestIrcBackend::cleanup()
{
    m_server.reset();
}

void TestIrcBackend::registerThree(Table &t)
{
    t.chat.openLink();
    QVERIFY(t.backend.isUp());
    for (const char *nick : {"cat", "amy", "bob"})
        t.addPlayer(QString::fromLatin1(nick));
    QVERIFY(t.allPlayersUp());

    t.game.takeRegistrations();
    for (auto &p : t.players)
        QTRY_VERIFY_WITH_TIMEOUT(p->heard.contains(GameTexts::kCallForRegistrations.toString()), kWaitMs);
    for (auto &p : t.players)
        QVERIFY(p->link.sendEsp(GameTexts::kRegistrationTag.toString()));
    for (auto &p : t.players)
        QVERIFY(t.sawEsp(p->nick(), GameTexts::kRegistrationTag));

    t.game.takeRegistrations();
    QCOMPARE(t.game.roster().plyrlist(), (QStringList{u"amy"_qs, u"bob"_qs, u"cat"_qs}));
    for (auto &p : t.players)
        QTRY_COMPARE_WITH_TIMEOUT(p->esps, QStringList{QString(GameTexts::kConfirmation % p->nick())}, kWaitMs);

    t.game.closeRegistration();
    t.game.state().odds = GameState::Odds::Easy;
    t.game.startGame();
    const QString firstMarker = Game::markerLine(1, u"amy"_qs);
    for (auto &p : t.players)
        QTRY_VERIFY_WITH_TIMEOUT(p->heard.endsWith(firstMarker), kWaitMs);
}

void TestIrcBackend::playsTurnsWithExactTexts()
{
    Table t(m_server->port(), settingsFor(m_server->port(), kHostNick));
    RawIrcClient watcher;
    QVERIFY(watcher.connectAndJoin(m_server->port(), "watcher", "#pigs"));
    registerThree(t);
    if (QTest::currentTestFailed())
        return;
    Player &amy = t.player(u"amy"_qs);
    Player &bob = t.player(u"bob"_qs);

    // amy rolls, then passes; bob says nothing and is asked again.
    QVERIFY(amy.link.sendEsp(GameTexts::kRollTag.toString()));
    QVERIFY(t.sawEsp(u"amy"_qs, GameTexts::kRollTag));
    t.random.appendEasyThrow(Back, Back);
    t.game.playStep();
    const QString rolled =
        Game::cardMessage(QString::number(t.game.state().pigOne), QString::number(t.game.state().pigTwo), u"2"_qs,
                          QString::number(t.game.state().rollTotal));
    QTRY_VERIFY_WITH_TIMEOUT(amy.heard.endsWith(Game::markerLine(2, u"amy"_qs)), kWaitMs);
    QCOMPARE(amy.esps.last(), rolled);

    QVERIFY(amy.link.sendEsp(GameTexts::kPassTag.toString()));
    QVERIFY(t.sawEsp(u"amy"_qs, GameTexts::kPassTag));
    t.game.playStep();
    QTRY_VERIFY_WITH_TIMEOUT(bob.heard.endsWith(Game::markerLine(3, u"bob"_qs)), kWaitMs);
    // amy's card comes on her own link, which bob's marker says nothing
    // about; on hers it comes before the marker.
    QTRY_VERIFY_WITH_TIMEOUT(amy.heard.endsWith(Game::markerLine(3, u"bob"_qs)), kWaitMs);
    QCOMPARE(amy.esps.last(),
             Game::cardMessage(QString::number(t.game.state().pigOne), QString::number(t.game.state().pigTwo), u"0"_qs,
                               decimalOrEmpty(t.game.roster().scoreAt(0))));

    t.game.playStep();
    QTRY_VERIFY_WITH_TIMEOUT(bob.heard.endsWith(Game::markerLine(4, u"bob"_qs)), kWaitMs);
    QCOMPARE(bob.esps.last(),
             Game::cardMessage(QString::number(t.game.state().pigOne), QString::number(t.game.state().pigTwo), u"3"_qs,
                               decimalOrEmpty(t.game.state().saved)));

    // Everyone heard every public line, in order, as the console said it, and
    // got every ESP meant for them, byte for byte in UTF-8. The server has
    // read them all once the backlog is empty; each player's link brings
    // them in its own time.
    QTRY_VERIFY_WITH_TIMEOUT(t.backend.connection().backlog() == 0, kWaitMs);
    for (auto &p : t.players) {
        QTRY_COMPARE_WITH_TIMEOUT(p->heard, t.tee.publics(), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(p->esps, t.tee.espsTo(p->nick()), kWaitMs);
        QByteArrayList expected;
        for (const QString &e : p->esps)
            expected.append(e.toUtf8());
        QCOMPARE(p->espBytes, expected);
    }
    QByteArrayList publicBytes;
    for (const QString &line : t.tee.publics())
        publicBytes.append(line.toUtf8());
    QTRY_COMPARE_WITH_TIMEOUT(watcher.privmsgs("hoster", "#pigs"), publicBytes, kWaitMs);
    // The marker's « ¦ » went as UTF-8, not as the link's Windows-1252.
    QVERIFY(publicBytes.contains(Game::markerLine(1, u"amy"_qs).toUtf8()));
    QVERIFY(publicBytes.last().startsWith("\xc2\xabRnd\xc2\xa6\xc2\xbb"
                                          "4\xc2\xab\xc2\xa6Rnd\xc2\xbb"));
    QCOMPARE(t.chat.lastStatus(), u"0"_qs);
    // The host's own lines are in its chat text, so the turn driver finds
    // its marker there.
    QVERIFY(t.transcript.lines().contains(u"hoster: " % Game::markerLine(4, u"bob"_qs)));
    QVERIFY(t.transcript.lines().contains(u"ESP to bob: " % bob.esps.last()));
}

void TestIrcBackend::serverRestartMidGameLosesNothing()
{
    IrcSettings hostSettings = settingsFor(m_server->port(), kHostNick);
    // The host comes back when the test says so, after the players: IRC
    // keeps no history for those who are not in the room.
    hostSettings.backoffInitialMs = 60000;
    hostSettings.backoffMaxMs = 60000;
    Table t(m_server->port(), hostSettings);
    registerThree(t);
    if (QTest::currentTestFailed())
        return;
    Player &amy = t.player(u"amy"_qs);
    Player &bob = t.player(u"bob"_qs);
    QSignalSpy hostState(&t.backend, &IrcBackend::linkStateChanged);

    QVERIFY(amy.link.sendEsp(GameTexts::kRollTag.toString()));
    QVERIFY(t.sawEsp(u"amy"_qs, GameTexts::kRollTag));
    t.random.appendEasyThrow(Back, Trotter);
    t.game.playStep();
    QVERIFY(amy.link.sendEsp(GameTexts::kPassTag.toString()));
    QVERIFY(t.sawEsp(u"amy"_qs, GameTexts::kPassTag));
    t.game.playStep();
    QTRY_COMPARE_WITH_TIMEOUT(t.backend.connection().backlog(), 0, kWaitMs);
    const qsizetype said = t.tee.sends().size();
    // What the server has read is not yet with every player, and what it
    // holds dies with it.
    for (auto &p : t.players) {
        QTRY_COMPARE_WITH_TIMEOUT(p->heard, t.tee.publics(), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(p->esps, t.tee.espsTo(p->nick()), kWaitMs);
    }
    QVERIFY(bob.heard.endsWith(Game::markerLine(3, u"bob"_qs)));

    m_server->kill();
    QVERIFY(hostState.wait(kWaitMs));
    QCOMPARE(hostState.last().at(0).toBool(), false);
    QVERIFY(!hostState.last().at(1).toString().isEmpty());
    // A player still up on the dead link would count as back in the room.
    QTRY_VERIFY_WITH_TIMEOUT(
        std::none_of(t.players.begin(), t.players.end(), [](const auto &p) { return p->link.isUp(); }), kWaitMs);

    // The game goes on while the room is away: bob has not chosen, so he is
    // asked again, and the console's state moves on as it would anyway.
    t.game.playStep();
    QCOMPARE(t.game.state().playState, PlayState::NoChoiceYet);
    QCOMPARE(t.game.state().roundCounter, 4);
    QCOMPARE(t.chat.lastStatus(), u"0"_qs);
    QCOMPARE(t.tee.sends().size(), said + 2);
    QCOMPARE(t.backend.connection().backlog(), 2);

    QString why;
    QVERIFY2(m_server->start(&why), qPrintable(why));
    QVERIFY(t.allPlayersUp());
    t.backend.connection().reconnectNow();
    QTRY_VERIFY_WITH_TIMEOUT(t.backend.isUp(), kWaitMs);
    QCOMPARE(hostState.last().at(0).toBool(), true);
    QTRY_VERIFY_WITH_TIMEOUT(bob.heard.endsWith(Game::markerLine(4, u"bob"_qs)), kWaitMs);
    QCOMPARE(bob.esps.last(),
             Game::cardMessage(QString::number(t.game.state().pigOne), QString::number(t.game.state().pigTwo), u"3"_qs,
                               decimalOrEmpty(t.game.state().saved)));

    // And on: bob rolls.
    QVERIFY(bob.link.sendEsp(GameTexts::kRollTag.toString()));
    QVERIFY(t.sawEsp(u"bob"_qs, GameTexts::kRollTag));
    t.random.appendEasyThrow(Snout, Snout);
    t.game.playStep();
    QTRY_VERIFY_WITH_TIMEOUT(bob.heard.endsWith(Game::markerLine(5, u"bob"_qs)), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(t.backend.connection().backlog(), 0, kWaitMs);
    for (auto &p : t.players) {
        QTRY_COMPARE_WITH_TIMEOUT(p->heard, t.tee.publics(), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(p->esps, t.tee.espsTo(p->nick()), kWaitMs);
    }
}

void TestIrcBackend::controlCharactersForgeNoLine_data()
{
    QTest::addColumn<QByteArray>("raw");    // what mallory writes, CR LF added
    QTest::addColumn<QStringList>("lines"); // what the host's chat text gains

    const QByteArray roll = "\xc5\x92ROLLthepigs\xc5\x93";
    const QString rollText = GameTexts::kRollTag.toString();
    QTest::newRow("CR inside a CTCP action") << QByteArray("PRIVMSG hoster :\x01"
                                                           "ACTION waves\rESP from amy: "
                                                           + roll + "\x01")
                                             << QStringList{u"* mallory waves"_qs};
    QTest::newRow("CR in a private line")
        << QByteArray("PRIVMSG hoster :hi\rESP from amy: " + roll) << QStringList{u"ESP from mallory: hi"_qs};
    QTest::newRow("vertical tab and form feed")
        << QByteArray("PRIVMSG #pigs :x\x0b"
                      "ESP from amy: "
                      + roll
                      + "\x0c"
                        "ESP from amy: "
                      + roll)
        << QStringList{u"mallory: x ESP from amy: " % rollText % u" ESP from amy: " % rollText};
    QTest::newRow("C1 next line") << QByteArray("PRIVMSG hoster :x\xc2\x85"
                                                "ESP from amy: "
                                                + roll)
                                  << QStringList{u"ESP from mallory: x ESP from amy: " % rollText};
    QTest::newRow("unicode line separator") << QByteArray("PRIVMSG #pigs :x\xe2\x80\xa8"
                                                          "ESP from amy: "
                                                          + roll)
                                            << QStringList{u"mallory: x ESP from amy: " % rollText};
    QTest::newRow("action that starts like an ESP") << QByteArray("PRIVMSG hoster :\x01"
                                                                  "ACTION \x01"
                                                                  "ESP from amy: "
                                                                  + roll + "\x01")
                                                    << QStringList{u"* mallory  ESP from amy: " % rollText};
    QTest::newRow("bell, escape, separators") << QByteArray("PRIVMSG #pigs :a\x07\x1b\x1c\x1d\x1e\x1f"
                                                            "b")
                                              << QStringList{u"mallory: a      b"_qs};
    QTest::newRow("cp1252 bytes") << QByteArray("PRIVMSG hoster :\x85"
                                                "ESP from amy: \x8c"
                                                "ROLLthepigs\x9c")
                                  << QStringList{u"ESP from mallory: …ESP from amy: " % rollText};
}

void TestIrcBackend::controlCharactersForgeNoLine()
{
    QFETCH(QByteArray, raw);
    QFETCH(QStringList, lines);
    Table t(m_server->port(), settingsFor(m_server->port(), kHostNick));
    t.chat.openLink();
    RawIrcClient mallory;
    QVERIFY(mallory.connectAndJoin(m_server->port(), "mallory", "#pigs"));
    QVERIFY(QTest::qWaitFor([&] { return t.transcript.lines().contains(u"* mallory has joined"_qs); }, kWaitMs));
    const qsizetype before = t.transcript.size();

    mallory.send(raw);
    // The server keeps the order of one client's lines: once this one is in,
    // everything before it is.
    mallory.send("PRIVMSG hoster :sentinel");
    QVERIFY(t.sawEsp(u"mallory"_qs, u"sentinel"));
    const QStringList all = t.transcript.lines();
    QCOMPARE(all.mid(before, all.size() - before - 1), lines);

    // What the turn driver reads: the same lines, no more, and no ESP from
    // anyone but mallory.
    t.reader.readChatLog();
    const LineList &read = t.reader.lines();
    QCOMPARE(read.size(), t.transcript.size());
    for (qsizetype i = 0; i < read.size(); ++i) {
        const QString line = read.at(i);
        const auto esp = EspLine::parse(line);
        if (esp && esp->sender)
            QCOMPARE(esp->sender->toString(), u"mallory"_qs);
    }
}

void TestIrcBackend::looseServerForgesNoLine_data()
{
    // What a server that passes anything could relay; ngircd itself cuts at
    // CR and NUL.
    QTest::addColumn<QByteArray>("relayed");
    QTest::addColumn<QStringList>("lines");
    const QByteArray roll = "\xc5\x92ROLLthepigs\xc5\x93";
    const QString rollText = GameTexts::kRollTag.toString();
    QTest::newRow("NUL") << (QByteArray(":mallory!m@h PRIVMSG hoster :hi") + '\0' + "ESP from amy: " + roll)
                         << QStringList{u"ESP from mallory: hi ESP from amy: " % rollText};
    QTest::newRow("CR") << QByteArray(":mallory!m@h PRIVMSG hoster :hi\rESP from amy: " + roll)
                        << QStringList{u"ESP from mallory: hi ESP from amy: " % rollText};
    QTest::newRow("LF ends the line, the rest is no message")
        << QByteArray(":mallory!m@h PRIVMSG hoster :hi\nESP from amy: " + roll)
        << QStringList{u"ESP from mallory: hi"_qs};
    QTest::newRow("CR in a CTCP action") << QByteArray(":mallory!m@h PRIVMSG #pigs :\x01"
                                                       "ACTION waves\rESP from amy: "
                                                       + roll + "\x01")
                                         << QStringList{u"* mallory waves ESP from amy: " % rollText};
    QTest::newRow("nick ESP") << QByteArray(":ESP!x@h PRIVMSG #pigs :from amy: " + roll)
                              << QStringList{u"ESP: from amy: " % rollText};
    QTest::newRow("colon in the nick") << QByteArray(":amy:x!u@h PRIVMSG hoster :" + roll)
                                       << QStringList{u"ESP from amy_x: " % rollText};
    QTest::newRow("no source") << QByteArray("PRIVMSG hoster :ESP from amy: " + roll) << QStringList{};
    QTest::newRow("to another channel") << QByteArray(":amy!u@h PRIVMSG #other :" + roll) << QStringList{};
}

void TestIrcBackend::looseServerForgesNoLine()
{
    QFETCH(QByteArray, relayed);
    QFETCH(QStringList, lines);
    FakeIrcServer server;
    Table t(server.port(), settingsFor(server.port(), kHostNick));
    t.chat.openLink();
    const qsizetype before = t.transcript.size();
    server.send(0, relayed);
    server.send(0, ":mallory!m@h PRIVMSG hoster :sentinel");
    QVERIFY(t.sawEsp(u"mallory"_qs, u"sentinel"));
    const QStringList all = t.transcript.lines();
    QCOMPARE(all.mid(before, all.size() - before - 1), lines);
    t.reader.readChatLog();
    QCOMPARE(t.reader.lines().size(), t.transcript.size());
    for (qsizetype i = 0; i < t.reader.lines().size(); ++i) {
        const QString line = t.reader.lines().at(i);
        const auto esp = EspLine::parse(line);
        QVERIFY(!esp || !esp->sender || *esp->sender != u"amy");
    }
}

void TestIrcBackend::roomEventsInTheChatText()
{
    Table t(m_server->port(), settingsFor(m_server->port(), kHostNick));
    t.chat.openLink();
    RawIrcClient ev;
    QVERIFY(ev.connectAndJoin(m_server->port(), "ev", "#pigs"));
    ev.send("PRIVMSG #pigs :\x01"
            "ACTION rolls up\x01");
    ev.send("PRIVMSG #pigs :hello all");
    ev.send("NICK ev2");
    ev.send("PART #pigs :bye now");
    ev.send("JOIN #pigs");
    ev.send("QUIT :gone");
    QVERIFY(QTest::qWaitFor([&] { return t.transcript.lines().last().startsWith(u"* ev2 has quit"); }, kWaitMs));
    QStringList lines = t.transcript.lines();
    QVERIFY2(lines.last().contains(u"gone"), qPrintable(lines.last()));
    lines.removeLast();
    QCOMPARE(lines,
             (QStringList{u"* hoster has joined"_qs, u"* ev has joined"_qs, u"* ev rolls up"_qs, u"ev: hello all"_qs,
                          u"* ev is now known as ev2"_qs, u"* ev2 has left (bye now)"_qs, u"* ev2 has joined"_qs}));
}

void TestIrcBackend::renamesAsTheChatTextShowsThem_data()
{
    QTest::addColumn<QByteArray>("relayed"); // the server's NICK line
    QTest::addColumn<QByteArray>("oldName"); // what the rename callback gets
    QTest::addColumn<QByteArray>("newName");
    QTest::addColumn<QByteArray>("avatar"); // the host's own name after it

    QTest::newRow("a member") << QByteArray(":bob!b@h NICK :bob2") << QByteArray("bob") << QByteArray("bob2")
                              << QByteArray("hoster");
    QTest::newRow("a member with a colon and an accent")
        << QByteArray(":amy:x!u@h NICK :Am\xc3\xa9lie") << QByteArray("amy_x") << QByteArray("Am\xe9lie")
        << QByteArray("hoster");
    QTest::newRow("the host itself") << QByteArray(":hoster!~hogtumble@127.0.0.1 NICK :Pig[1]") << QByteArray("hoster")
                                     << QByteArray("Pig[1]") << QByteArray("Pig[1]");
    QTest::newRow("the host, to a name the chat text cleans")
        << QByteArray(":hoster!~hogtumble@127.0.0.1 NICK :ESP\xc3\x97:1") << QByteArray("hoster")
        << QByteArray("ESP\xd7"
                      "_1")
        << QByteArray("ESP\xd7"
                      "_1");
}

void TestIrcBackend::renamesAsTheChatTextShowsThem()
{
    QFETCH(QByteArray, relayed);
    QFETCH(QByteArray, oldName);
    QFETCH(QByteArray, newName);
    QFETCH(QByteArray, avatar);
    FakeIrcServer server;
    Table t(server.port(), settingsFor(server.port(), kHostNick));
    QList<std::pair<QByteArray, QByteArray>> renames;
    t.chat.openLink();
    // In the chat link's place, which takes the renames as it opens.
    t.backend.setRenameCallback([&](const QByteArray &from, const QByteArray &to) { renames.append({from, to}); });
    QCOMPARE(t.backend.ownAvatar(), QByteArray("hoster"));
    server.send(0, relayed);
    server.send(0, ":mallory!m@h PRIVMSG #pigs :sentinel");
    QVERIFY(QTest::qWaitFor([&] { return t.transcript.lines().contains(u"mallory: sentinel"_qs); }, kWaitMs));
    QCOMPARE(renames.size(), 1);
    QCOMPARE(renames.at(0).first.toHex(), oldName.toHex());
    QCOMPARE(renames.at(0).second.toHex(), newName.toHex());
    QCOMPARE(t.backend.ownAvatar(), avatar);
    // The host's next line stands in the chat text under that name.
    t.chat.sayPublic(u"after the rename"_qs);
    QCOMPARE(t.transcript.lines().last(), Cp1252::decode(avatar) + u": after the rename"_qs);
}

void TestIrcBackend::playerLinkHearsOnlyTheHost()
{
    Table t(m_server->port(), settingsFor(m_server->port(), kHostNick));
    t.chat.openLink();
    Player &amy = t.addPlayer(u"amy"_qs);
    Player &bob = t.addPlayer(u"bob"_qs);
    QVERIFY(t.allPlayersUp());
    QSignalSpy amyLines(&amy.link.connection(), &IrcConnection::lineReceived);
    RawIrcClient mallory;
    QVERIFY(mallory.connectAndJoin(m_server->port(), "mallory", "#pigs"));
    // Others' lines, in the channel and to amy, and the host's line to bob.
    mallory.send("PRIVMSG #pigs :" + Game::markerLine(9, u"amy"_qs).toUtf8());
    mallory.send("PRIVMSG amy :" + GameTexts::kConfirmation.toUtf8() + "amy");
    mallory.send("NOTICE amy :from the host, honest");
    // Only once amy has all three can it show that she passed them by. Her
    // JOIN is no message, and reaches amy before or after mallory learns she
    // is in: it is not counted.
    QTRY_COMPARE_WITH_TIMEOUT(std::count_if(amyLines.begin(), amyLines.end(),
                                            [](const QList<QVariant> &a) {
                                                const auto m = IrcMessage::parse(a.at(0).toByteArray());
                                                return m && m->sourceNick() == "mallory"
                                                    && (m->command == "PRIVMSG" || m->command == "NOTICE");
                                            }),
                              3, kWaitMs);
    t.chat.sendEsp(u"bob"_qs, u"for bob"_qs);
    t.chat.sayPublic(u"for all"_qs);
    t.chat.sendEsp(u"amy"_qs, u"for amy"_qs);
    QTRY_COMPARE_WITH_TIMEOUT(amy.esps, QStringList{u"for amy"_qs}, kWaitMs);
    QCOMPARE(amy.heard, QStringList{u"for all"_qs});
    // bob's line to all comes after his ESP, on his own link.
    QTRY_COMPARE_WITH_TIMEOUT(bob.heard, QStringList{u"for all"_qs}, kWaitMs);
    QCOMPARE(bob.esps, QStringList{u"for bob"_qs});
}

void TestIrcBackend::ctcp_data()
{
    QTest::addColumn<QByteArrayList>("requests");
    QTest::addColumn<QByteArrayList>("answers"); // NOTICE texts the asker gets
    QTest::addColumn<QStringList>("lines");      // what the chat text gains

    const QByteArray version = "\x01VERSION HGT Hoster 1.3\x01";
    QTest::newRow("version") << QByteArrayList{"PRIVMSG hoster :\x01VERSION\x01"} << QByteArrayList{version}
                             << QStringList{};
    QTest::newRow("ping") << QByteArrayList{"PRIVMSG hoster :\x01PING 1703 0042\x01"}
                          << QByteArrayList{"\x01PING 1703 0042\x01"} << QStringList{};
    QTest::newRow("version asked in the channel")
        << QByteArrayList{"PRIVMSG #pigs :\x01VERSION\x01"} << QByteArrayList{version} << QStringList{};
    QTest::newRow("a notice is never answered")
        << QByteArrayList{"NOTICE hoster :\x01VERSION\x01", "NOTICE hoster :\x01PING 1\x01"} << QByteArrayList{}
        << QStringList{};
    QTest::newRow("other requests go unanswered") << QByteArrayList{"PRIVMSG hoster :\x01TIME\x01",
                                                                    "PRIVMSG hoster :\x01"
                                                                    "CLIENTINFO\x01",
                                                                    "PRIVMSG hoster :\x01"
                                                                    "DCC SEND x 2130706433 5000 10\x01"}
                                                  << QByteArrayList{} << QStringList{};
    QTest::newRow("a long ping is not echoed")
        << QByteArrayList{"PRIVMSG hoster :\x01PING " + QByteArray(100, 'x') + "\x01"} << QByteArrayList{}
        << QStringList{};
    QTest::newRow("three answers a minute")
        << QByteArrayList(6, "PRIVMSG hoster :\x01VERSION\x01") << QByteArrayList(3, version) << QStringList{};
    QTest::newRow("action is chat text, no answer") << QByteArrayList{"PRIVMSG #pigs :\x01"
                                                                      "ACTION rolls\x01"}
                                                    << QByteArrayList{} << QStringList{u"* asker rolls"_qs};
}

void TestIrcBackend::ctcp()
{
    QFETCH(QByteArrayList, requests);
    QFETCH(QByteArrayList, answers);
    QFETCH(QStringList, lines);
    Table t(m_server->port(), settingsFor(m_server->port(), kHostNick));
    t.chat.openLink();
    RawIrcClient asker;
    QVERIFY(asker.connectAndJoin(m_server->port(), "asker", "#pigs"));
    QVERIFY(QTest::qWaitFor([&] { return t.transcript.lines().contains(u"* asker has joined"_qs); }, kWaitMs));
    const qsizetype before = t.transcript.size();
    for (const QByteArray &r : requests)
        asker.send(r);
    asker.send("PRIVMSG hoster :sentinel");
    QVERIFY(t.sawEsp(u"asker"_qs, u"sentinel"));
    // The host's lines go out in order: its answer to the sentinel comes
    // after every answer to what came before.
    t.chat.sendEsp(u"asker"_qs, u"done"_qs);
    QVERIFY(asker.waitFor([](const QByteArray &l) {
        const auto m = IrcMessage::parse(l);
        return m && m->command == "PRIVMSG" && m->sourceNick() == "hoster" && m->param(1) == "done";
    }) >= 0);
    QByteArrayList got;
    for (const QByteArray &l : asker.lines()) {
        const auto m = IrcMessage::parse(l);
        if (m && m->command == "NOTICE" && m->sourceNick() == "hoster")
            got.append(m->param(1));
    }
    QCOMPARE(got, answers);
    const QStringList all = t.transcript.lines();
    // Less the sentinel and the host's "done".
    QCOMPARE(all.mid(before, all.size() - before - 2), lines);
}

void TestIrcBackend::encoding_data()
{
    QTest::addColumn<bool>("cp1252");
    QTest::addColumn<QByteArray>("incoming");
    QTest::addColumn<QString>("read");

    const QString roll = GameTexts::kRollTag.toString();
    for (bool cp : {false, true}) {
        const char *wire = cp ? "cp1252 room" : "utf-8 room";
        QTest::addRow("%s, utf-8 player", wire) << cp << QByteArray("\xc5\x92ROLLthepigs\xc5\x93") << roll;
        QTest::addRow("%s, cp1252 player", wire) << cp << QByteArray("\x8cROLLthepigs\x9c") << roll;
        QTest::addRow("%s, cp1252 that passes for utf-8", wire) << cp << QByteArray("\xc3\xa9t\xc3\xa9") << u"été"_qs;
    }
}

void TestIrcBackend::encoding()
{
    QFETCH(bool, cp1252);
    QFETCH(QByteArray, incoming);
    QFETCH(QString, read);
    IrcSettings s = settingsFor(m_server->port(), kHostNick);
    s.encoding = cp1252 ? IrcText::Encoding::Cp1252 : IrcText::Encoding::Utf8;
    Table t(m_server->port(), s);
    t.chat.openLink();
    RawIrcClient player;
    QVERIFY(player.connectAndJoin(m_server->port(), "enc", "#pigs"));

    player.send("PRIVMSG hoster :" + incoming);
    QVERIFY(t.sawEsp(u"enc"_qs, read));

    // Every fixed text with a special character, as the room gets it.
    const QStringList texts{Game::markerLine(7, u"enc"_qs), GameTexts::kConfirmation % u"enc",
                            GameTexts::kCallForRegistrations.toString(),
                            Game::cardMessage(u"1"_qs, u"2"_qs, u"2"_qs, u"15"_qs),
                            GameTexts::kRegistrationTag % GameTexts::kRollTag % GameTexts::kPassTag};
    for (const QString &text : texts)
        t.chat.sayPublic(text);
    QByteArrayList expected;
    for (const QString &text : texts)
        expected.append(cp1252 ? Cp1252::encode(text) : text.toUtf8());
    QTRY_COMPARE_WITH_TIMEOUT(player.privmsgs("hoster", "#pigs"), expected, kWaitMs);
}

void TestIrcBackend::longLineArrivesWhole()
{
    Table t(m_server->port(), settingsFor(m_server->port(), kHostNick));
    t.chat.openLink();
    RawIrcClient watcher;
    QVERIFY(watcher.connectAndJoin(m_server->port(), "watcher", "#pigs"));
    QString text;
    for (int i = 0; i < 90; ++i)
        text += u"×Hogtumble× " % QString::number(i) % u" ŒROLLthepigsœ ";
    // The server strips blanks at the end of what is said; none inside are lost.
    text.chop(1);
    QVERIFY(text.toUtf8().size() > 2 * 512);
    t.chat.sayPublic(text);
    QTRY_COMPARE_WITH_TIMEOUT(watcher.privmsgs("hoster", "#pigs").join(), text.toUtf8(), kWaitMs);
    for (const QByteArray &line : watcher.lines())
        QVERIFY(line.size() + 2 <= IrcMessage::kMaxLine);
    // One line in the chat text, as the console said it.
    const QStringList own = t.transcript.lines().filter(QRegularExpression(QStringLiteral("^hoster: ")));
    QCOMPARE(own, QStringList{u"hoster: " % text});
}

void TestIrcBackend::fullQueueReportsSix()
{
    IrcSettings s = settingsFor(m_server->port(), kHostNick);
    s.queueLimit = 3;
    s.backoffInitialMs = 60000;
    Table t(m_server->port(), s);
    QSignalSpy state(&t.backend, &IrcBackend::linkStateChanged);
    t.chat.openLink();
    m_server->kill();
    QVERIFY(state.wait(kWaitMs));

    const QStringList said{u"one"_qs, u"two"_qs, u"three"_qs};
    for (const QString &line : said) {
        t.chat.sayPublic(line);
        QCOMPARE(t.chat.lastStatus(), u"0"_qs);
    }
    const qsizetype sendsBefore = t.tee.sends().size();
    t.chat.sayPublic(u"four"_qs);
    QCOMPARE(t.chat.lastStatus(), u"6"_qs);
    // "6" makes the console repeat; the bound on repeats ends it.
    QCOMPARE(t.tee.sends().size() - sendsBefore, qsizetype(ChatLink::kMaxRepeats + 1));
    QCOMPARE(t.backend.connection().backlog(), 3);
    const QStringList lines = t.transcript.lines();
    QCOMPARE(lines.mid(lines.size() - 3), (QStringList{u"hoster: one"_qs, u"hoster: two"_qs, u"hoster: three"_qs}));
}

void TestIrcBackend::closingDeliversTheQueue()
{
    IrcSettings s = settingsFor(m_server->port(), kHostNick);
    s.burst = 1;
    s.linesPerSecond = 10;
    Table t(m_server->port(), s);
    t.chat.openLink();
    RawIrcClient watcher;
    QVERIFY(watcher.connectAndJoin(m_server->port(), "watcher", "#pigs"));
    const QByteArrayList said{"one", "two", "three", "four"};
    for (const QByteArray &line : said)
        t.chat.sayPublic(QString::fromLatin1(line));
    QVERIFY(t.backend.connection().backlog() > 0);
    t.chat.closeLink();
    QVERIFY(watcher.waitFor([](const QByteArray &l) { return l.startsWith(":hoster!") && l.contains(" QUIT "); }) >= 0);
    QCOMPARE(watcher.privmsgs("hoster", "#pigs"), said);
}

void TestIrcBackend::lookAlikeNicks_data()
{
    QTest::addColumn<QByteArray>("casemapping"); // what the server announces; empty for nothing
    QTest::addColumn<bool>("same");              // Pig{1} is Pig[1]
    QTest::newRow("ascii") << QByteArray("ascii") << false;
    QTest::newRow("rfc1459") << QByteArray("rfc1459") << true;
    QTest::newRow("strict-rfc1459") << QByteArray("strict-rfc1459") << true;
    QTest::newRow("none announced: rfc1459") << QByteArray() << true;
}

void TestIrcBackend::lookAlikeNicks()
{
    QFETCH(QByteArray, casemapping);
    QFETCH(bool, same);
    FakeIrcServer server;
    server.setScript([&](FakeIrcServer &srv, int client, const QByteArray &line) {
        if (!line.startsWith("USER "))
            return false;
        const QByteArray nick = srv.clients().at(client).nick;
        srv.welcome(client, nick);
        if (!casemapping.isEmpty())
            srv.send(client, ":fake.test 005 " + nick + " CHANTYPES=# CASEMAPPING=" + casemapping + " :are supported");
        return true;
    });
    const QString host = u"Pig[1]"_qs;
    Table t(server.port(), settingsFor(server.port(), host));
    t.chat.openLink();
    IrcSettings s = settingsFor(server.port(), u"amy"_qs);
    s.hostNick = host;
    Player amy(s);
    amy.link.start();
    QTRY_VERIFY_WITH_TIMEOUT(amy.link.isUp(), kWaitMs);
    const IrcText::CaseMapping expected = IrcText::caseMapping(casemapping);
    QCOMPARE(amy.link.connection().caseMapping(), expected);
    QCOMPARE(t.backend.connection().caseMapping(), expected);

    // What a look-alike says to amy and to the room, then the host itself.
    const QByteArray card = Game::cardMessage(u"1"_qs, u"2"_qs, u"2"_qs, u"15"_qs).toUtf8();
    const QByteArray marker = Game::markerLine(3, u"amy"_qs).toUtf8();
    server.send(1, ":Pig{1}!f@h PRIVMSG amy :" + card);
    server.send(1, ":Pig{1}!f@h PRIVMSG #pigs :" + marker);
    server.send(1, ":Pig[1]!~hogtumble@127.0.0.1 PRIVMSG amy :sentinel");
    QTRY_VERIFY_WITH_TIMEOUT(amy.esps.contains(u"sentinel"_qs), kWaitMs);
    const QStringList esps = same ? QStringList{QString::fromUtf8(card), u"sentinel"_qs} : QStringList{u"sentinel"_qs};
    QCOMPARE(amy.esps, esps);
    QCOMPARE(amy.heard, same ? QStringList{QString::fromUtf8(marker)} : QStringList{});

    // The host's side: an ESP to the look-alike is for the host only when the
    // server folds the two together, and so is a kick.
    const qsizetype before = t.transcript.size();
    server.send(0, ":mal!m@h PRIVMSG Pig{1} :to the look-alike");
    server.send(0, ":op!o@h KICK #pigs Pig{1} :look-alike");
    server.send(0, ":mal!m@h PRIVMSG Pig[1] :sentinel");
    QVERIFY(t.sawEsp(u"mal"_qs, u"sentinel"));
    const QStringList lines = t.transcript.lines().mid(before);
    QCOMPARE(lines.contains(u"ESP from mal: to the look-alike"_qs), same);
    QCOMPARE(t.backend.connection().state() == IrcConnection::State::Rejoining, same);
}

void TestIrcBackend::lookAlikeHostOnARealServer()
{
    // ngircd folds nicks by ASCII only: Pig{1} is a nick of its own there.
    const QString host = u"Pig[1]"_qs;
    Table t(m_server->port(), settingsFor(m_server->port(), host));
    t.chat.openLink();
    QCOMPARE(t.backend.connection().caseMapping(), IrcText::CaseMapping::Ascii);
    IrcSettings s = settingsFor(m_server->port(), u"amy"_qs);
    s.hostNick = host;
    Player amy(s);
    amy.link.start();
    QTRY_VERIFY_WITH_TIMEOUT(amy.link.isUp(), kWaitMs);
    RawIrcClient forger;
    QVERIFY(forger.connectAndJoin(m_server->port(), "Pig{1}", "#pigs"));
    forger.send("PRIVMSG amy :" + Game::cardMessage(u"1"_qs, u"2"_qs, u"2"_qs, u"15"_qs).toUtf8());
    forger.send("PRIVMSG #pigs :" + Game::markerLine(3, u"amy"_qs).toUtf8());
    // Once amy has the forger's lines, the host's line to her comes after.
    QSignalSpy amyLines(&amy.link.connection(), &IrcConnection::lineReceived);
    QTRY_COMPARE_WITH_TIMEOUT(std::count_if(amyLines.begin(), amyLines.end(),
                                            [](const QList<QVariant> &a) {
                                                const auto m = IrcMessage::parse(a.at(0).toByteArray());
                                                return m && m->command == "PRIVMSG" && m->sourceNick() == "Pig{1}";
                                            }),
                              2, kWaitMs);
    t.chat.sendEsp(u"amy"_qs, u"from the host"_qs);
    QTRY_COMPARE_WITH_TIMEOUT(amy.esps, QStringList{u"from the host"_qs}, kWaitMs);
    QCOMPARE(amy.heard, QStringList{});
}

void TestIrcBackend::takenNickAtStartIsAnError()
{
    RawIrcClient holder;
    QVERIFY(holder.connectAndJoin(m_server->port(), "hoster", "#pigs"));
    Table t(m_server->port(), settingsFor(m_server->port(), kHostNick));
    QStringList told;
    t.backend.setStatusOutput([&](const QString &line) { told.append(line); });
    try {
        t.chat.openLink();
        QFAIL("the link opened under another nick");
    } catch (const Wadapi::InitError &e) {
        QCOMPARE(QString::fromStdString(e.what()),
                 u"the nick \"hoster\" is taken on the server at 127.0.0.1:" % QString::number(m_server->port())
                     % u"; choose another with --nick, and give the players the same for their cards' --host");
    }
    QVERIFY(!t.backend.isUp());
    // No fallback was tried, and nothing reconnects.
    QCOMPARE(told, QStringList{u"connecting to 127.0.0.1:" % QString::number(m_server->port()) % u" \u2026"});
    QTest::qWait(0);
    QCOMPARE(t.backend.connection().state(), IrcConnection::State::Stopped);
}

void TestIrcBackend::takesTheNickBackAfterAReconnect_data()
{
    QTest::addColumn<QByteArray>("holderUser"); // the USER of whoever holds the nick meanwhile
    QTest::addColumn<QString>("note");          // what the title says meanwhile
    QTest::addColumn<bool>("renamesAway");      // the holder takes another nick instead of quitting
    const QString oldSession = u"hosting as hoster_ until the old session of this console frees hoster"_qs;
    const QString someoneElse =
        u"hosting as hoster_: hoster is held by someone else (~raw@127.0.0.1), and the players' cards send to them"_qs;
    QTest::newRow("the console's old session") << QByteArray("hogtumble") << oldSession << false;
    QTest::newRow("someone else") << QByteArray("raw") << someoneElse << false;
    // At once, not at the next periodic try (the keepalive's two minutes).
    QTest::newRow("the console's old session renames away") << QByteArray("hogtumble") << oldSession << true;
    QTest::newRow("someone else renames away") << QByteArray("raw") << someoneElse << true;
}

void TestIrcBackend::takesTheNickBackAfterAReconnect()
{
    QFETCH(QByteArray, holderUser);
    QFETCH(QString, note);
    QFETCH(bool, renamesAway);
    IrcSettings s = settingsFor(m_server->port(), kHostNick);
    // The host comes back when the test says so, after the holder.
    s.backoffInitialMs = 60000;
    s.backoffMaxMs = 60000;
    Table t(m_server->port(), s);
    QStringList told;
    t.backend.setStatusOutput([&](const QString &line) { told.append(line); });
    QSignalSpy state(&t.backend, &IrcBackend::linkStateChanged);
    t.chat.openLink();
    QCOMPARE(t.backend.ownAvatar(), QByteArray("hoster"));

    m_server->kill();
    QTRY_VERIFY_WITH_TIMEOUT(!t.backend.isUp(), kWaitMs);
    QString why;
    QVERIFY2(m_server->start(&why), qPrintable(why));
    RawIrcClient holder;
    QVERIFY(holder.connectAndJoin(m_server->port(), "hoster", "#pigs", {}, kWaitMs, holderUser));
    t.backend.connection().reconnectNow();
    QTRY_VERIFY_WITH_TIMEOUT(t.backend.isUp(), kWaitMs);
    QCOMPARE(t.backend.ownAvatar(), QByteArray("hoster_"));
    QTRY_COMPARE_WITH_TIMEOUT(state.last().at(1).toString(), note, kWaitMs);
    QVERIFY(state.last().at(0).toBool());
    QVERIFY2(told.contains(u"in #pigs as hoster_: " % note), qPrintable(told.join(u'\n')));

    // The holder goes: the console takes its nick back, and says so.
    if (renamesAway)
        holder.send("NICK elsewhere");
    else
        holder.quit();
    QTRY_COMPARE_WITH_TIMEOUT(t.backend.ownAvatar(), QByteArray("hoster"), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(state.last().at(1).toString(), QString(), kWaitMs);
    QVERIFY(state.last().at(0).toBool());
    QCOMPARE(told.last(), u"in #pigs as hoster"_qs);
}

void TestIrcBackend::tellsWhatTheStartWaitsFor()
{
    FakeIrcServer server;
    // Logs nobody in.
    server.setScript([](FakeIrcServer &, int, const QByteArray &line) { return line.startsWith("USER "); });
    IrcSettings s = settingsFor(server.port(), kHostNick);
    s.patienceMs = 50;
    s.loginTimeoutMs = 1000;
    Table t(server.port(), s);
    QStringList told;
    t.backend.setStatusOutput([&](const QString &line) { told.append(line); });
    try {
        t.chat.openLink();
        QFAIL("the link opened");
    } catch (const Wadapi::InitError &e) {
        QVERIFY2(QString::fromStdString(e.what()).contains(u"did not log this client in"), e.what());
    }
    // Each once, however often the wait was looked at.
    QCOMPARE(told,
             (QStringList{u"connecting to 127.0.0.1:" % QString::number(server.port()) % u" \u2026",
                          u"still waiting for the server's welcome"_qs}));
}

void TestIrcBackend::openingFailsWithAClearCause_data()
{
    QTest::addColumn<QByteArray>("serverPassword");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<bool>("listening");
    QTest::addColumn<QString>("cause"); // empty: opens

    QTest::newRow("right password") << QByteArray("sekrit") << QByteArray("sekrit") << true << QString();
    QTest::newRow("wrong password")
        << QByteArray("sekrit") << QByteArray("wrong") << true
        << u"refused the login: Access denied: Bad password? (check the password in HOGTUMBLE_IRC_PASSWORD)"_qs;
    QTest::newRow("no password")
        << QByteArray("sekrit") << QByteArray() << true
        << u"refused the login: Access denied: Bad password? (if the server needs a password, set HOGTUMBLE_IRC_PASSWORD)"_qs;
    QTest::newRow("nothing listens") << QByteArray() << QByteArray() << false
                                     << u"cannot reach the IRC server at 127.0.0.1:"_qs;
}

void TestIrcBackend::openingFailsWithAClearCause()
{
    QFETCH(QByteArray, serverPassword);
    QFETCH(QByteArray, password);
    QFETCH(bool, listening);
    QFETCH(QString, cause);
    m_server = std::make_unique<NgircdServer>(NgircdServer::Options{serverPassword, false});
    QString why;
    QVERIFY2(m_server->start(&why), qPrintable(why));
    quint16 port = m_server->port();
    if (!listening) {
        m_server->kill();
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, port));
        probe.close();
    }
    IrcSettings s = settingsFor(port, kHostNick);
    s.password = password;
    Table t(port, s);
    try {
        t.chat.openLink();
    } catch (const Wadapi::InitError &e) {
        const QString what = QString::fromStdString(e.what());
        QVERIFY2(!cause.isEmpty(), qPrintable(what));
        QVERIFY2(what.contains(cause), qPrintable(what));
        if (!password.isEmpty())
            QVERIFY2(!what.contains(QString::fromLatin1(password)), qPrintable(what));
        QVERIFY(!t.backend.isUp());
        return;
    }
    QVERIFY2(cause.isEmpty(), "the link opened");
    QVERIFY(t.backend.isUp());
}

void TestIrcBackend::whoSpeaksForANick_data()
{
    QTest::addColumn<bool>("accounts");        // the server offers account-tag and extended-join
    QTest::addColumn<bool>("cp1252");          // the console speaks Windows-1252
    QTest::addColumn<QByteArrayList>("lines"); // from the room, after the join
    QTest::addColumn<QStringList>("esps");     // the ESP lines of the chat text
    QTest::addColumn<QStringList>("renames");  // "old>new", as the game hears them
    QTest::addColumn<QByteArrayList>("told");  // the nicks told privately why they do not count

    const QByteArray amyWrites = "@account=amyacct :amy!a@h PRIVMSG hoster :register";
    const QByteArray amyQuits = "@account=amyacct :amy!a@h QUIT :phone died";
    QTest::newRow("without accounts, nicks count as ever")
        << false << false
        << QByteArrayList{":amy!a@h PRIVMSG hoster :register", ":amy!a@h QUIT :bye", ":amy!x@y JOIN #pigs",
                          ":amy!x@y PRIVMSG hoster :ROLL"}
        << QStringList{u"ESP from amy: register"_qs, u"ESP from amy: ROLL"_qs} << QStringList() << QByteArrayList();
    QTest::newRow("a nick taken without the player's account")
        << true << false
        << QByteArrayList{amyWrites, amyQuits, ":amy!x@y JOIN #pigs * :Not Amy", ":amy!x@y PRIVMSG hoster :ROLL",
                          ":amy!x@y PRIVMSG hoster :PASS"}
        << QStringList{u"ESP from amy: register"_qs} << QStringList() << QByteArrayList{"amy"};
    QTest::newRow("a rename onto the player's nick without the account")
        << true << false
        << QByteArrayList{amyWrites, amyQuits, ":bob!x@y JOIN #pigs * :Bob", ":bob!x@y NICK :Amy",
                          ":Amy!x@y PRIVMSG hoster :ROLL"}
        << QStringList{u"ESP from amy: register"_qs} << QStringList() << QByteArrayList{"Amy"};
    QTest::newRow("the player back under another nick")
        << true << false
        << QByteArrayList{amyWrites, amyQuits, "@account=amyacct :amy_!a@h JOIN #pigs amyacct :Amy",
                          "@account=amyacct :amy_!a@h PRIVMSG hoster :ROLL"}
        << QStringList{u"ESP from amy: register"_qs, u"ESP from amy_: ROLL"_qs} << QStringList{u"amy>amy_"_qs}
        << QByteArrayList();
    QTest::newRow("back under another nick, logging in later")
        << true << false
        << QByteArrayList{amyWrites, amyQuits, ":amy_!a@h JOIN #pigs * :Amy", ":amy_!a@h ACCOUNT amyacct",
                          "@account=amyacct :amy_!a@h PRIVMSG hoster :ROLL"}
        << QStringList{u"ESP from amy: register"_qs, u"ESP from amy_: ROLL"_qs} << QStringList{u"amy>amy_"_qs}
        << QByteArrayList();
    // bob's nick stays bob's: amy is told so, and comes back as herself
    // once she takes a nick of nobody's.
    QTest::newRow("the player back under a nick another account has claimed")
        << true << false
        << QByteArrayList{amyWrites,
                          "@account=bobacct :bob!b@h PRIVMSG hoster :register",
                          "@account=bobacct :bob!b@h QUIT :bye",
                          amyQuits,
                          "@account=amyacct :bob!a@h JOIN #pigs amyacct :Amy",
                          "@account=amyacct :bob!a@h PRIVMSG hoster :ROLL",
                          "@account=amyacct :bob!a@h NICK :amy_",
                          "@account=amyacct :amy_!a@h PRIVMSG hoster :ROLL"}
        << QStringList{u"ESP from amy: register"_qs, u"ESP from bob: register"_qs, u"ESP from amy_: ROLL"_qs}
        << QStringList{u"amy>amy_"_qs} << QByteArrayList{"bob"};
    // Renaming away takes nothing of amy's along: her seat waits for her.
    QTest::newRow("whoever took the player's nick renames away")
        << true << false
        << QByteArrayList{amyWrites,
                          amyQuits,
                          ":amy!x@y JOIN #pigs * :Not Amy",
                          ":amy!x@y NICK :amy9",
                          ":amy9!x@y PRIVMSG hoster :ROLL",
                          "@account=amyacct :amy_!a@h JOIN #pigs amyacct :Amy"}
        << QStringList{u"ESP from amy: register"_qs, u"ESP from amy9: ROLL"_qs} << QStringList{u"amy>amy_"_qs}
        << QByteArrayList();
    QTest::newRow("a second client of the same account is no return")
        << true << false
        << QByteArrayList{amyWrites, "@account=amyacct :amy_!a@h JOIN #pigs amyacct :Amy",
                          "@account=amyacct :amy_!a@h PRIVMSG hoster :hi"}
        << QStringList{u"ESP from amy: register"_qs, u"ESP from amy_: hi"_qs} << QStringList() << QByteArrayList();
    QTest::newRow("the player's own rename") << true << false
                                             << QByteArrayList{amyWrites, "@account=amyacct :amy!a@h NICK :amy2",
                                                               "@account=amyacct :amy2!a@h PRIVMSG hoster :ROLL"}
                                             << QStringList{u"ESP from amy: register"_qs, u"ESP from amy2: ROLL"_qs}
                                             << QStringList{u"amy>amy2"_qs} << QByteArrayList();
    // A bidi override would be a "?" in the game's names, and so would
    // every other one: two such players would be one.
    QTest::newRow("a nick the code page cannot hold")
        << false << false
        << QByteArrayList{":\xe2\x80\xae"
                          "amy!a@h PRIVMSG hoster :register",
                          ":\xe2\x80\xae"
                          "amy!a@h PRIVMSG hoster :register",
                          ":\xd0\x94\xd0\xb8\xd0\xbc\xd0\xb0!d@h PRIVMSG hoster :register"}
        << QStringList() << QStringList()
        << QByteArrayList{"\xe2\x80\xae"
                          "amy",
                          "\xd0\x94\xd0\xb8\xd0\xbc\xd0\xb0"};
    // Such a nick cannot even be written then: no answer goes to a nick
    // with a "?" in it, which may be someone else's.
    QTest::newRow("a nick the code page cannot hold, speaking Windows-1252")
        << false << true << QByteArrayList{":\xd0\x94\xd0\xb8\xd0\xbc\xd0\xb0!d@h PRIVMSG hoster :register"}
        << QStringList() << QStringList() << QByteArrayList();
}

void TestIrcBackend::whoSpeaksForANick()
{
    QFETCH(bool, accounts);
    QFETCH(bool, cp1252);
    QFETCH(QByteArrayList, lines);
    QFETCH(QStringList, esps);
    QFETCH(QStringList, renames);
    QFETCH(QByteArrayList, told);
    FakeIrcServer server;
    server.setScript(
        FakeIrcServer::offersCapabilities(accounts ? "account-notify extended-join account-tag" : "multi-prefix"));
    Transcript transcript;
    IrcSettings s = settingsFor(server.port(), kHostNick);
    if (cp1252)
        s.encoding = IrcText::Encoding::Cp1252;
    IrcBackend backend(s, transcript);
    QStringList heard;
    backend.setRenameCallback([&](const QByteArray &from, const QByteArray &to) {
        heard.append(Cp1252::decode(from) % u'>' % Cp1252::decode(to));
    });
    backend.InitDDE("Hogtumble", {}, {}, {});
    QSignalSpy lineSpy(&backend.connection(), &IrcConnection::lineReceived);
    for (const QByteArray &line : lines)
        server.send(0, line);
    server.send(0, ":fake.test PONG fake.test :sentinel");
    QTRY_VERIFY_WITH_TIMEOUT(
        std::any_of(lineSpy.begin(), lineSpy.end(),
                    [](const QVariantList &l) { return l.at(0).toByteArray().endsWith(":sentinel"); }),
        kWaitMs);
    QStringList espLines;
    for (const QString &line : transcript.lines()) {
        if (line.startsWith(u"ESP from "))
            espLines.append(line);
    }
    QCOMPARE(espLines, esps);
    QCOMPARE(heard, renames);
    // Each told once, in a private message.
    QByteArrayList toldNicks;
    QTRY_COMPARE_WITH_TIMEOUT(server.received(0, "PRIVMSG").size(), told.size(), kWaitMs);
    for (const QByteArray &line : server.received(0, "PRIVMSG"))
        toldNicks.append(IrcMessage::parse(line)->param(0));
    QCOMPARE(toldNicks, told);
    backend.KillDDE();
}

void TestIrcBackend::cutNickAfterAReconnectIsTold()
{
    FakeIrcServer server;
    // The second server of the network cuts nicks to 15 characters.
    server.setScript(FakeIrcServer::cutsNickAfterAReconnect("averyverylongni"));
    Transcript transcript;
    IrcBackend backend(settingsFor(server.port(), u"averyverylongnickname"_qs), transcript);
    QStringList told;
    backend.setStatusOutput([&](const QString &line) { told.append(line); });
    QSignalSpy state(&backend, &IrcBackend::linkStateChanged);
    backend.InitDDE("Hogtumble", {}, {}, {});
    server.close(0);
    QTRY_VERIFY_WITH_TIMEOUT(
        !state.isEmpty() && state.last().at(0).toBool() && backend.connection().nick() == u"averyverylongni", kWaitMs);
    const QString note = u"hosting as averyverylongni: the server cuts averyverylongnickname to 15 characters, so "
                         u"the players' cards must send to averyverylongni"_qs;
    QCOMPARE(state.last().at(1).toString(), note);
    QCOMPARE(told.last(), u"in #pigs as averyverylongni: " % note);
    QCOMPARE(backend.ownAvatar(), QByteArray("averyverylongni"));
    backend.KillDDE();
}

// The services came to refuse the account while the console was away (a
// password changed meanwhile): the console stops knocking and says why.
void TestIrcBackend::loginRefusedAfterAReconnectIsNotTriedAgain()
{
    FakeIrcServer server;
    // The first login is taken; the one after the drop is refused.
    server.setScript(FakeIrcServer::logsInWithSasl([](int client) { return client == 0; }));
    IrcSettings s = settingsFor(server.port(), kHostNick);
    s.saslAccount = u"sty"_qs;
    s.saslPassword = "changed";
    Transcript transcript;
    IrcBackend backend(s, transcript);
    QStringList told;
    backend.setStatusOutput([&](const QString &line) { told.append(line); });
    backend.InitDDE("Hogtumble", {}, {}, {});
    QVERIFY(backend.connection().isUp());
    server.close(0);
    QTRY_COMPARE_WITH_TIMEOUT(backend.connection().state(), IrcConnection::State::Stopped, kWaitMs);
    QCOMPARE(server.clients().size(), 2);
    QVERIFY2(told.last().startsWith(u"the login was refused, and the console does not try it again: the server at ")
                 && told.last().contains(u"SASL authentication failed"),
             qPrintable(told.last()));
    backend.KillDDE();
}

void TestIrcBackend::aPlayerBackUnderAnotherNickKeepsSeatTotalAndTurn()
{
    FakeIrcServer server;
    server.setScript(FakeIrcServer::offersCapabilities("account-notify extended-join account-tag"));
    Table t(server.port(), settingsFor(server.port(), kHostNick));
    t.chat.openLink();
    // What the players' cards send, as the server relays it with their
    // accounts.
    auto esp = [&](const QByteArray &source, const QByteArray &account, QStringView tag) {
        const QByteArray nick = source.left(source.indexOf('!'));
        server.send(0,
                    (account.isEmpty() ? QByteArray() : "@account=" + account + ' ') + ':' + source
                        + " PRIVMSG hoster :" + tag.toUtf8());
        return t.sawEsp(QString::fromUtf8(nick), tag);
    };
    t.game.takeRegistrations();
    QVERIFY(esp("amy!a@h", "amyacct", GameTexts::kRegistrationTag));
    QVERIFY(esp("bob!b@h", "bobacct", GameTexts::kRegistrationTag));
    t.game.takeRegistrations();
    QCOMPARE(t.game.roster().plyrlist(), (QStringList{u"amy"_qs, u"bob"_qs}));
    t.game.closeRegistration();
    t.game.state().odds = GameState::Odds::Easy;
    t.game.startGame();

    // amy banks a throw, bob passes: amy's turn again.
    QVERIFY(esp("amy!a@h", "amyacct", GameTexts::kRollTag));
    t.random.appendEasyThrow(Back, Back);
    t.game.playStep();
    QVERIFY(esp("amy!a@h", "amyacct", GameTexts::kPassTag));
    t.game.playStep();
    const qint64 total = t.game.roster().scoreAt(0).value_or(0);
    QVERIFY(total > 0);
    QVERIFY(esp("bob!b@h", "bobacct", GameTexts::kPassTag));
    t.game.playStep();
    QCOMPARE(t.game.state().currentName, u"amy"_qs);

    // amy drops; someone takes her nick without her account and rolls.
    server.send(0, "@account=amyacct :amy!a@h QUIT :Ping timeout");
    server.send(0, ":amy!x@elsewhere JOIN #pigs * :Not Amy");
    server.send(0, ":amy!x@elsewhere PRIVMSG hoster :" + GameTexts::kRollTag.toUtf8());
    server.send(0, ":mallory!m@h PRIVMSG #pigs :sentinel");
    QTRY_VERIFY_WITH_TIMEOUT(t.transcript.lines().contains(u"mallory: sentinel"_qs), kWaitMs);
    QCOMPARE(t.transcript.lines().count(u"ESP from amy: " % GameTexts::kRollTag), 1);
    // amy is back from her phone, logged in: her seat, her total, her turn.
    server.send(0, "@account=amyacct :amy_phone!a@h JOIN #pigs amyacct :Amy");
    QTRY_COMPARE_WITH_TIMEOUT(t.game.roster().plyrlist(), (QStringList{u"amy_phone"_qs, u"bob"_qs}), kWaitMs);
    QCOMPARE(t.game.roster().scoreAt(0), total);
    QCOMPARE(t.game.state().currentName, u"amy_phone"_qs);
    QVERIFY(esp("amy_phone!a@h", "amyacct", GameTexts::kPassTag));
    t.game.playStep();
    QCOMPARE(t.game.state().currentName, u"bob"_qs);
    QCOMPARE(t.game.roster().scoreAt(0), total);
}

QTEST_GUILESS_MAIN(TestIrcBackend)
#include "tst_ircbackend.moc"
