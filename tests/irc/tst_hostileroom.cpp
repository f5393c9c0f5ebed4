// The console's window hosting a game on a real ngircd while a member of the
// room works against the players: repeating the round marker to cancel a
// choice, and taking the nick of a player who renamed to play in their place.
// Everything the room hears is read off the wire by clients of its own.
#include "console/consolewindow.h"
#include "console/lagwaiter.h"
#include "consoleworld.h"
#include "game/game.h"
#include "game/gametexts.h"
#include "support/fakeircserver.h"
#include "support/ircchat.h"
#include "support/ngircdserver.h"
#include "support/rawircclient.h"
#include "support/scratchhome.h"

#include <QListView>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

using IrcRoom::kHostNick;
using IrcRoom::kWaitMs;

// The console as the program builds it, on the IRC link, with the throws
// scripted so that every line of the game is known in advance, and the
// program's own lag wait.
struct Console : IrcChat
{
    explicit Console(quint16 port)
        : IrcChat(IrcRoom::settingsFor(port, kHostNick))
    {
        onWait = [this](int ms) { waiter.wait(ms); };
    }

    bool open()
    {
        try {
            chat.openLink();
        } catch (const Wadapi::InitError &) {
            return false;
        }
        window = std::make_unique<ConsoleWindow>(chat, reader, random);
        window->show();
        return true;
    }

    bool click(const char *name) { return clickButton(window.get(), QString::fromLatin1(name)); }

    // Waits until the host has this line in its chat text, at index from or
    // later.
    bool saw(const QString &line, qsizetype from = 0) const
    {
        return QTest::qWaitFor([&] { return transcript.lines().indexOf(line, from) >= 0; }, kWaitMs);
    }

    Game &game() { return window->game(); }

    LagWaiter waiter;
    std::unique_ptr<ConsoleWindow> window;
};

QByteArray utf8(QStringView text)
{
    return text.toUtf8();
}

// What the host said in the room from the first line with this text on, as
// a client in the room heard it.
QStringList heardFrom(const RawIrcClient &client, const QString &first)
{
    QStringList out;
    for (const QByteArray &line : client.privmsgs(kHostNick.toUtf8(), "#pigs"))
        out.append(QString::fromUtf8(line));
    const qsizetype at = out.indexOf(first);
    return at < 0 ? QStringList{} : out.mid(at);
}

// What the host sent to any of these nicks or channels, in order.
QStringList hostLinesTo(const RawIrcClient &client, const QByteArrayList &nicks)
{
    QStringList out;
    for (const QByteArray &text : client.privmsgs(kHostNick.toUtf8(), nicks))
        out.append(QString::fromUtf8(text));
    return out;
}

} // namespace

class TestHostileRoom : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void repeatedMarkerCancelsNoChoice_data();
    void repeatedMarkerCancelsNoChoice();
    void impostorGetsNothingOfARenamedPlayer_data();
    void impostorGetsNothingOfARenamedPlayer();
    void hostRenamedBetweenMarkerAndPress_data();
    void hostRenamedBetweenMarkerAndPress();
    void renameDuringAHeldLine_data();
    void renameDuringAHeldLine();

private:
    // Registers the players, closes registration and starts the game in
    // easy odds; the first player's marker is the last line said.
    void startGame(Console &c, const QList<std::pair<RawIrcClient *, QString>> &players);

    ScratchHome m_home;
    std::unique_ptr<NgircdServer> m_server;
};

void TestHostileRoom::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_home.path()));
}

void TestHostileRoom::init()
{
    m_server = std::make_unique<NgircdServer>();
    QString why;
    QVERIFY2(m_server->start(&why), qPrintable(why));
}

void TestHostileRoom::cleanup()
{
    m_server.reset();
}

void TestHostileRoom::startGame(Console &c, const QList<std::pair<RawIrcClient *, QString>> &players)
{
    QVERIFY(c.click("START"));
    QVERIFY(c.click("REGSbutton"));
    QStringList nicks;
    for (const auto &[client, nick] : players) {
        nicks.append(nick);
        client->send("PRIVMSG hoster :" + utf8(GameTexts::kRegistrationTag));
        QVERIFY(c.saw(u"ESP from " % nick % u": " % GameTexts::kRegistrationTag));
    }
    QVERIFY(c.click("REGSbutton"));
    QCOMPARE(c.game().roster().plyrlist(), nicks);
    QVERIFY(c.click("Command7"));
    QVERIFY(c.click("easy"));
    QVERIFY(c.click("Command8"));
    QCOMPARE(c.game().state().marker, Game::markerLine(1, nicks.first()));
}

void TestHostileRoom::repeatedMarkerCancelsNoChoice_data()
{
    QTest::addColumn<bool>("bobRolls");
    // Who says the marker's text again after Bob has chosen, and how:
    // lines of Mal's, or of the host's own link.
    QTest::addColumn<QByteArrayList>("malSends");
    QTest::addColumn<bool>("hostRepeats");
    QTest::addColumn<QStringList>("chatLines"); // what the repeats put into the host's chat text
    QTest::addColumn<QStringList>("heard");     // what the room hears from the first marker on
    QTest::addColumn<QString>("card");          // Bob's card after the press

    const QString marker = Game::markerLine(1, u"Bob"_qs);
    const QByteArray wire = marker.toUtf8();
    const QString next = Game::markerLine(2, u"Bob"_qs);
    const QStringList thrown{marker, u"Bob rolls Double Razorback! 20 Points"_qs,
                             u"Bob can save 20 Points by Passing the pigs."_qs, next};
    const QString rolled = Game::cardMessage(u"1"_qs, u"1"_qs, u"2"_qs, u"20"_qs);
    const QString askedAgain = Game::cardMessage(u"0"_qs, u"0"_qs, u"3"_qs, u"0"_qs);

    QTest::newRow("Mal says it in the room") << true << QByteArrayList{"PRIVMSG #pigs :" + wire} << false
                                             << QStringList{u"Mal: " % marker} << thrown << rolled;
    QTest::newRow("Mal sends it to the host") << true << QByteArrayList{"PRIVMSG hoster :" + wire} << false
                                              << QStringList{u"ESP from Mal: " % marker} << thrown << rolled;
    QTest::newRow("Mal acts it") << true
                                 << QByteArrayList{"PRIVMSG #pigs :\x01"
                                                   "ACTION "
                                                   + wire + "\x01"}
                                 << false << QStringList{u"* Mal " % marker} << thrown << rolled;
    QTest::newRow("Mal says it as the host's line")
        << true << QByteArrayList{"PRIVMSG #pigs :hoster: " + wire, "PRIVMSG hoster :hoster: " + wire} << false
        << QStringList{u"Mal: hoster: " % marker, u"ESP from Mal: hoster: " % marker} << thrown << rolled;
    QTest::newRow("Mal, again and again, every way")
        << true
        << QByteArrayList{"PRIVMSG #pigs :" + wire, "PRIVMSG hoster :" + wire, "PRIVMSG #pigs :" + wire,
                          "PRIVMSG hoster :" + wire, "NOTICE #pigs :" + wire}
        << false
        << QStringList{u"Mal: " % marker, u"ESP from Mal: " % marker, u"Mal: " % marker, u"ESP from Mal: " % marker}
        << thrown << rolled;
    // The two that do cancel: a marker the host itself says, and no choice.
    QTest::newRow("the host says it again") << true << QByteArrayList{} << true << QStringList{u"hoster: " % marker}
                                            << QStringList{marker, marker, next} << askedAgain;
    QTest::newRow("Bob has not chosen") << false << QByteArrayList{"PRIVMSG #pigs :" + wire} << false
                                        << QStringList{u"Mal: " % marker} << QStringList{marker, next} << askedAgain;
}

void TestHostileRoom::repeatedMarkerCancelsNoChoice()
{
    QFETCH(bool, bobRolls);
    QFETCH(QByteArrayList, malSends);
    QFETCH(bool, hostRepeats);
    QFETCH(QStringList, chatLines);
    QFETCH(QStringList, heard);
    QFETCH(QString, card);

    Console c(m_server->port());
    QVERIFY(c.open());
    RawIrcClient bob, mal, watcher;
    QVERIFY(bob.connectAndJoin(m_server->port(), "Bob", "#pigs"));
    QVERIFY(mal.connectAndJoin(m_server->port(), "Mal", "#pigs"));
    QVERIFY(watcher.connectAndJoin(m_server->port(), "watcher", "#pigs"));
    startGame(c, {{&bob, u"Bob"_qs}});
    if (QTest::currentTestFailed())
        return;
    const QString marker = Game::markerLine(1, u"Bob"_qs);
    QTRY_COMPARE_WITH_TIMEOUT(heardFrom(watcher, marker), QStringList{marker}, kWaitMs);

    if (bobRolls) {
        bob.send("PRIVMSG hoster :" + utf8(GameTexts::kRollTag));
        QVERIFY(c.saw(u"ESP from Bob: " % GameTexts::kRollTag));
    }
    const qsizetype before = c.transcript.size();
    for (const QByteArray &line : malSends)
        mal.send(line);
    if (hostRepeats)
        c.chat.sayPublic(marker);
    // Mal's lines come in order: once the last is in, all are.
    mal.send("PRIVMSG hoster :sentinel");
    QVERIFY(c.saw(u"ESP from Mal: sentinel"_qs));
    QStringList added = c.transcript.lines().mid(before);
    added.removeAll(u"ESP from Mal: sentinel"_qs);
    QCOMPARE(added, chatLines);

    c.random.appendEasyThrow(Back, Back);
    QVERIFY(c.click("PIGSbutton"));
    const GameState &s = c.game().state();
    QCOMPARE(s.currentName, u"Bob"_qs);
    QCOMPARE(s.roundCounter, 2);
    QCOMPARE(s.playState, bobRolls && !hostRepeats ? PlayState::Rolled : PlayState::NoChoiceYet);
    QCOMPARE(s.rollTotal, bobRolls && !hostRepeats ? 20 : 0);
    QTRY_COMPARE_WITH_TIMEOUT(heardFrom(watcher, marker), heard, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(hostLinesTo(bob, {"Bob"}).size(), 2, kWaitMs);
    QCOMPARE(hostLinesTo(bob, {"Bob"}).last(), card);
    QCOMPARE(hostLinesTo(mal, {"Mal"}), QStringList{});
}

void TestHostileRoom::impostorGetsNothingOfARenamedPlayer_data()
{
    QTest::addColumn<bool>("onOwnTurn");       // Bob renames on his turn, or on Cat's
    QTest::addColumn<bool>("impostorRenames"); // Mal takes "Bob" by NICK, or logs in as Bob

    QTest::newRow("on Cat's turn, Mal logs in as Bob") << false << false;
    QTest::newRow("on Cat's turn, Mal renames to Bob") << false << true;
    QTest::newRow("on his own turn, Mal logs in as Bob") << true << false;
    QTest::newRow("on his own turn, Mal renames to Bob") << true << true;
}

void TestHostileRoom::impostorGetsNothingOfARenamedPlayer()
{
    QFETCH(bool, onOwnTurn);
    QFETCH(bool, impostorRenames);

    Console c(m_server->port());
    QVERIFY(c.open());
    RawIrcClient bob, cat, mal, watcher;
    QVERIFY(bob.connectAndJoin(m_server->port(), "Bob", "#pigs"));
    QVERIFY(cat.connectAndJoin(m_server->port(), "Cat", "#pigs"));
    QVERIFY(watcher.connectAndJoin(m_server->port(), "watcher", "#pigs"));
    if (impostorRenames)
        QVERIFY(mal.connectAndJoin(m_server->port(), "Mal", "#pigs"));
    startGame(c, {{&bob, u"Bob"_qs}, {&cat, u"Cat"_qs}});
    if (QTest::currentTestFailed())
        return;
    const QByteArray roll = "PRIVMSG hoster :" + utf8(GameTexts::kRollTag);
    const QByteArray pass = "PRIVMSG hoster :" + utf8(GameTexts::kPassTag);

    // Bob rolls 40 and banks it; the turn goes to Cat.
    bob.send(roll);
    QVERIFY(c.saw(u"ESP from Bob: " % GameTexts::kRollTag));
    c.random.appendEasyThrow(Snout, Snout);
    QVERIFY(c.click("PIGSbutton"));
    bob.send(pass);
    QVERIFY(c.saw(u"ESP from Bob: " % GameTexts::kPassTag));
    QVERIFY(c.click("PIGSbutton"));
    QCOMPARE(c.game().roster().scoreAt(0), 40);
    QCOMPARE(c.game().state().currentName, u"Cat"_qs);

    auto rename = [&] {
        bob.send("NICK Bob2");
        QVERIFY(c.saw(u"* Bob is now known as Bob2"_qs));
        QCOMPARE(c.game().roster().plyrlist(), (QStringList{u"Bob2"_qs, u"Cat"_qs}));
        QCOMPARE(c.game().roster().scoreAt(0), 40);
    };
    if (!onOwnTurn) {
        rename();
        if (QTest::currentTestFailed())
            return;
    }
    cat.send(pass);
    QVERIFY(c.saw(u"ESP from Cat: " % GameTexts::kPassTag));
    QVERIFY(c.click("PIGSbutton"));
    const QString fourth = Game::markerLine(4, onOwnTurn ? u"Bob"_qs : u"Bob2"_qs);
    QCOMPARE(c.game().state().marker, fourth);
    if (onOwnTurn) {
        rename();
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(c.game().state().currentName, u"Bob2"_qs);

    // Mal takes the old nick and tries everything a player could.
    qsizetype before = c.transcript.size();
    if (impostorRenames) {
        mal.send("NICK Bob");
        QVERIFY(c.saw(u"* Mal is now known as Bob"_qs, before));
    } else {
        QVERIFY(mal.connectAndJoin(m_server->port(), "Bob", "#pigs"));
        QVERIFY(c.saw(u"* Bob has joined"_qs, before));
    }
    before = c.transcript.size();
    mal.send("PRIVMSG hoster :" + utf8(GameTexts::kRegistrationTag));
    mal.send(pass);
    QVERIFY(c.saw(u"ESP from Bob: " % GameTexts::kPassTag, before));
    // Bob2 rolls under his new nick; Mal passes after him.
    before = c.transcript.size();
    bob.send(roll);
    QVERIFY(c.saw(u"ESP from Bob2: " % GameTexts::kRollTag, before));
    before = c.transcript.size();
    mal.send(pass);
    QVERIFY(c.saw(u"ESP from Bob: " % GameTexts::kPassTag, before));

    c.random.appendEasyThrow(Back, Back);
    QVERIFY(c.click("PIGSbutton"));
    QCOMPARE(c.game().state().playState, PlayState::Rolled);
    QCOMPARE(c.game().state().rollTotal, 20);
    QCOMPARE(c.game().roster().scoreAt(0), 40);

    bob.send(pass);
    QVERIFY(c.saw(u"ESP from Bob2: " % GameTexts::kPassTag));
    QVERIFY(c.click("PIGSbutton"));
    QCOMPARE(c.game().state().currentName, u"Cat"_qs);
    QVERIFY(c.click("showextra"));
    QVERIFY(c.click("scores"));

    QCOMPARE(c.game().roster().plyrlist(), (QStringList{u"Bob2"_qs, u"Cat"_qs}));
    QCOMPARE(c.game().roster().scoreAt(0), 60);
    QCOMPARE(c.game().roster().scoreAt(1), 0);
    const QString first = Game::markerLine(1, u"Bob"_qs);
    const QStringList heard{first,
                            u"Bob rolls A Double Snouter! 40 Points"_qs,
                            u"Bob can save 40 Points by Passing the pigs."_qs,
                            Game::markerLine(2, u"Bob"_qs),
                            u"Bob Saves 40 points."_qs,
                            Game::markerLine(3, u"Cat"_qs),
                            u"Cat Saves 0 points."_qs,
                            fourth,
                            u"Bob2 rolls Double Razorback! 20 Points"_qs,
                            u"Bob2 can save 20 Points by Passing the pigs."_qs,
                            Game::markerLine(5, u"Bob2"_qs),
                            u"Bob2 Saves 20 points."_qs,
                            Game::markerLine(6, u"Cat"_qs),
                            u"Listing Scores..."_qs,
                            u"Bob2 with a score of 60"_qs,
                            u"Cat with a score of 0"_qs,
                            u"--- End ---"_qs};
    QTRY_COMPARE_WITH_TIMEOUT(heardFrom(watcher, first), heard, kWaitMs);

    // Bob's cards follow him to his new nick; Mal is sent nothing at all.
    const QStringList cards{
        Game::cardMessage(u"3"_qs, u"3"_qs, u"2"_qs, u"40"_qs), Game::cardMessage(u"3"_qs, u"3"_qs, u"0"_qs, u"40"_qs),
        Game::cardMessage(u"1"_qs, u"1"_qs, u"2"_qs, u"20"_qs), Game::cardMessage(u"1"_qs, u"1"_qs, u"0"_qs, u"60"_qs)};
    QTRY_COMPARE_WITH_TIMEOUT(hostLinesTo(bob, {"Bob", "Bob2"}).mid(1), cards, kWaitMs);
    QCOMPARE(hostLinesTo(mal, {"Mal", "Bob"}), QStringList{});
    const QStringList lines = c.transcript.lines();
    for (const QString &line : lines.mid(lines.indexOf(u"* Bob is now known as Bob2"_qs)))
        QVERIFY2(!line.startsWith(u"ESP to Bob:"), qPrintable(line));
}

void TestHostileRoom::hostRenamedBetweenMarkerAndPress_data()
{
    // How the host comes to another nick: the server renames it, or it comes
    // back from a dropped link under a fallback while its nick is held, and
    // takes the nick again once the holder has gone.
    QTest::addColumn<bool>("fallback");
    QTest::addColumn<bool>("bobRolls");      // after the marker; otherwise Bob's last choice is his PASS before it
    QTest::addColumn<bool>("holderRepeats"); // whoever holds the host's nick meanwhile repeats the marker
    QTest::addColumn<bool>("takerRepeats");  // Mal takes the nick the host left and repeats the marker under it
    QTest::newRow("renamed by the server, no new choice") << false << false << false << false;
    QTest::newRow("renamed by the server, Bob rolls") << false << true << false << false;
    QTest::newRow("renamed by the server, Bob rolls, Mal takes the old nick and repeats the marker")
        << false << true << false << true;
    QTest::newRow("nick back after a fallback, no new choice") << true << false << false << false;
    QTest::newRow("nick back after a fallback, Bob rolls, the holder repeats the marker")
        << true << true << true << false;
    QTest::newRow("nick back after a fallback, Bob rolls, Mal takes the fallback and repeats the marker")
        << true << true << false << true;
}

void TestHostileRoom::hostRenamedBetweenMarkerAndPress()
{
    QFETCH(bool, fallback);
    QFETCH(bool, bobRolls);
    QFETCH(bool, holderRepeats);
    QFETCH(bool, takerRepeats);
    FakeIrcServer server;
    bool taken = false;
    server.setScript(FakeIrcServer::nickInUse("hoster", [&] { return taken; }));
    Console c(server.port());
    QVERIFY(c.open());
    auto link = [&] { return int(server.clients().size()) - 1; };
    auto esp = [&](const QByteArray &from, QStringView text) {
        server.send(link(), ':' + from + "!u@h PRIVMSG " + c.backend.ownAvatar() + " :" + utf8(text));
    };
    QVERIFY(c.click("START"));
    QVERIFY(c.click("REGSbutton"));
    esp("Bob", GameTexts::kRegistrationTag);
    QVERIFY(c.saw(u"ESP from Bob: " % GameTexts::kRegistrationTag));
    QVERIFY(c.click("REGSbutton"));
    QVERIFY(c.click("Command7"));
    QVERIFY(c.click("easy"));
    QVERIFY(c.click("Command8"));
    esp("Bob", GameTexts::kPassTag);
    QVERIFY(c.saw(u"ESP from Bob: " % GameTexts::kPassTag));

    if (fallback) {
        taken = true;
        server.close(0);
        QTRY_VERIFY_WITH_TIMEOUT(c.backend.isUp() && server.clients().size() == 2, kWaitMs);
        QCOMPARE(c.backend.ownAvatar(), QByteArray("hoster_"));
    }
    // Bob banks and has the next turn too, the only player: the marker for
    // it stands under the nick the host has now.
    QVERIFY(c.click("PIGSbutton"));
    const QString marker = Game::markerLine(2, u"Bob"_qs);
    QCOMPARE(c.game().state().marker, marker);
    const QString said = QString::fromLatin1(c.backend.ownAvatar()) % u": " % marker;
    QCOMPARE(c.transcript.lines().last(), said);
    if (bobRolls) {
        esp("Bob", GameTexts::kRollTag);
        QVERIFY(c.saw(u"ESP from Bob: " % GameTexts::kRollTag));
    }
    if (holderRepeats) {
        const qsizetype from = c.transcript.size();
        server.send(link(), ":hoster!m@h PRIVMSG #pigs :" + utf8(marker));
        QVERIFY(c.saw(u"hoster: " % marker, from));
    }

    const QByteArray left = c.backend.ownAvatar();
    if (fallback) {
        taken = false;
        server.send(link(), ":hoster!m@h QUIT :Ping timeout");
        QTRY_COMPARE_WITH_TIMEOUT(c.backend.ownAvatar(), QByteArray("hoster"), kWaitMs);
        QVERIFY(c.saw(u"* hoster_ is now known as hoster"_qs));
    } else {
        server.send(link(), ":hoster!~hogtumble@127.0.0.1 NICK :Pig[1]");
        QVERIFY(c.saw(u"* hoster is now known as Pig[1]"_qs));
    }
    if (takerRepeats) {
        const qsizetype from = c.transcript.size();
        server.send(link(), ":Mal!m@h NICK :" + left);
        server.send(link(), ':' + left + "!m@h PRIVMSG #pigs :" + utf8(marker));
        QVERIFY(c.saw(QString::fromLatin1(left) % u": " % marker, from));
    }
    const qsizetype before = c.transcript.size();
    c.random.appendEasyThrow(Back, Back);
    QVERIFY(c.click("PIGSbutton"));

    // Bob's PASS of the turn before is not read again; his ROLL after the
    // marker is.
    const GameState &s = c.game().state();
    QCOMPARE(s.currentName, u"Bob"_qs);
    QCOMPARE(s.playState, bobRolls ? PlayState::Rolled : PlayState::NoChoiceYet);
    QCOMPARE(s.rollTotal, bobRolls ? 20 : 0);
    QCOMPARE(s.roundCounter, 3);
    const QString own = QString::fromLatin1(c.backend.ownAvatar()) % u": ";
    QStringList afterPress;
    for (const QString &line : c.transcript.lines().mid(before)) {
        if (line.startsWith(own))
            afterPress.append(line.mid(own.size()));
    }
    const QString next = Game::markerLine(3, u"Bob"_qs);
    const QStringList thrown{u"Bob rolls Double Razorback! 20 Points"_qs,
                             u"Bob can save 20 Points by Passing the pigs."_qs, next};
    QCOMPARE(afterPress, bobRolls ? thrown : QStringList{next});
}

void TestHostileRoom::renameDuringAHeldLine_data()
{
    QTest::addColumn<QString>("action");
    // The lag wait of the action's lines in which Bob renames and Mal
    // takes his nick.
    QTest::addColumn<int>("renameAt");
    // What the action sends when nobody renames.
    QTest::addColumn<QStringList>("straight");

    const QString sent = QStringLiteral("ESP Bob: ");
    const QStringList roll{
        u"SAY Bob rolls Double Razorback! 20 Points"_qs, u"SAY Bob can save 20 Points by Passing the pigs."_qs,
        sent % Game::cardMessage(u"1"_qs, u"1"_qs, u"2"_qs, u"20"_qs), u"SAY " % Game::markerLine(3, u"Bob"_qs)};
    QTest::newRow("the roll line") << "roll" << 0 << roll;
    QTest::newRow("the card") << "roll" << 2 << roll;
    QTest::newRow("the marker") << "roll" << 3 << roll;
    QTest::newRow("Saves") << "pass" << 0
                           << QStringList{u"SAY Bob Saves 20 points."_qs,
                                          sent % Game::cardMessage(u"1"_qs, u"1"_qs, u"0"_qs, u"20"_qs),
                                          u"SAY " % Game::markerLine(4, u"Cat"_qs)};
    QTest::newRow("skip") << "skip" << 1
                          << QStringList{u"SAY Skipping player's turn."_qs, u"SAY " % Game::markerLine(4, u"Bob"_qs)};
    QTest::newRow("removal") << "removal" << 0 << QStringList{u"SAY Removing player Bob"_qs};
}

// Bob renames to Bob2 while a line of the host's waits its lag delay, and
// Mal takes the nick Bob at once: every line said after that names Bob2 and
// goes to him, and Mal gets nothing, read off the wire.
void TestHostileRoom::renameDuringAHeldLine()
{
    QFETCH(QString, action);
    QFETCH(int, renameAt);
    QFETCH(QStringList, straight);

    Console c(m_server->port());
    QVERIFY(c.open());
    RawIrcClient cat, bob, mal, watcher;
    QVERIFY(cat.connectAndJoin(m_server->port(), "Cat", "#pigs"));
    QVERIFY(bob.connectAndJoin(m_server->port(), "Bob", "#pigs"));
    QVERIFY(mal.connectAndJoin(m_server->port(), "Mal", "#pigs"));
    QVERIFY(watcher.connectAndJoin(m_server->port(), "watcher", "#pigs"));
    startGame(c, {{&bob, u"Bob"_qs}, {&cat, u"Cat"_qs}});
    if (QTest::currentTestFailed())
        return;
    // Bob has not chosen: the press asks him again, and the fixes open.
    QVERIFY(c.click("PIGSbutton"));
    QVERIFY(c.click("showextra"));
    QVERIFY(c.click("showfix"));
    auto tell = [&](QStringView tag) {
        const qsizetype before = c.espsFrom(u"Bob"_qs, tag);
        bob.send("PRIVMSG hoster :" + utf8(tag));
        return c.sawEsp(u"Bob"_qs, tag, before);
    };
    // The skip and the removal come on Cat's turn.
    if (action == "skip" || action == "removal")
        QVERIFY(c.click("Skip"));
    if (action == "roll" || action == "pass") {
        QVERIFY(tell(GameTexts::kRollTag));
        c.random.appendEasyThrow(Back, Back);
    }
    if (action == "pass") {
        QVERIFY(c.click("PIGSbutton"));
        QVERIFY(tell(GameTexts::kPassTag));
    }
    if (action == "removal") {
        auto *fixlist = c.window->findChild<QListView *>(u"fixlist"_qs);
        QVERIFY(fixlist);
        QTest::mouseClick(fixlist->viewport(), Qt::LeftButton, Qt::NoModifier, entryCentre(fixlist, 0));
    }

    int waits = -1;
    bool renamed = false;
    c.onWait = [&](int ms) {
        if (waits >= 0 && waits++ == renameAt) {
            bob.send("NICK Bob2");
            renamed = c.saw(u"* Bob is now known as Bob2"_qs);
            mal.send("NICK Bob");
            renamed = renamed && c.saw(u"* Mal is now known as Bob"_qs);
        }
        c.waiter.wait(ms);
    };
    const qsizetype heardBefore = c.tee.publics().size();
    c.tee.takeSaid();
    waits = 0;
    QVERIFY(c.click(action == "skip" ? "Skip" : action == "removal" ? "Remove" : "PIGSbutton"));
    QVERIFY(renamed);

    QStringList expected = straight;
    static const QRegularExpression bobsName(QStringLiteral("\\bBob\\b"));
    for (qsizetype i = renameAt; i < expected.size(); ++i)
        expected[i].replace(bobsName, QStringLiteral("Bob2"));
    QCOMPARE(c.tee.takeSaid(), expected);

    // The room and Bob2 heard it so; Mal, under either nick, nothing.
    QStringList publics;
    QStringList toBob2;
    for (const QString &line : std::as_const(expected)) {
        if (line.startsWith(u"SAY "))
            publics.append(line.mid(4));
        else if (line.startsWith(u"ESP Bob2: "))
            toBob2.append(line.mid(10));
    }
    QTRY_COMPARE_WITH_TIMEOUT(hostLinesTo(watcher, {"#pigs"}).mid(heardBefore), publics, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(hostLinesTo(bob, {"Bob2"}), toBob2, kWaitMs);
    QCOMPARE(hostLinesTo(mal, {"Mal", "Bob"}), QStringList{});
    if (action != "removal")
        QCOMPARE(c.game().roster().plyrlist(), (QStringList{u"Bob2"_qs, u"Cat"_qs}));
    else
        QCOMPARE(c.game().roster().plyrlist(), QStringList{u"Cat"_qs});
}

QTEST_MAIN(TestHostileRoom)
#include "tst_hostileroom.moc"
