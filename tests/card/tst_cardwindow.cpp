#include "card/cardwidget.h"
#include "card/cardwindow.h"
#include "card/playercard.h"
#include "chatlink/chatlink.h"
#include "chatlink/chatlogreader.h"
#include "chatlink/transcript.h"
#include "game/game.h"
#include "game/gamestate.h"
#include "game/gametexts.h"
#include "irc/ircbackend.h"
#include "irc/ircplayerlink.h"
#include "support/fakegamedisplay.h"
#include "support/fakeircserver.h"
#include "support/ircgame.h"
#include "support/ngircdserver.h"
#include "support/rawircclient.h"
#include "support/scriptedrandom.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "support/ircroom.h"

#include <memory>

namespace {

using IrcRoom::kChannel;
using IrcRoom::kHostNick;
using IrcRoom::kWaitMs;
using IrcRoom::settingsFor;

// The console's side: a real game on the IRC backend.
struct Host : IrcGame
{
    explicit Host(quint16 port)
        : IrcGame(settingsFor(port, kHostNick))
    {}
};

// The players' program as its main puts it together.
struct Card
{
    explicit Card(const IrcSettings &s)
        : link(s)
        , card(s.nick, s.hostNick)
        , window(std::make_unique<CardWindow>(link, card))
    {}

    QString text(const char *label) const
    {
        const auto *l = window->findChild<QLabel *>(QString::fromLatin1(label));
        return l ? l->text() : u"<no label " % QString::fromLatin1(label) % u'>';
    }
    QPushButton *button(const char *name) const { return window->findChild<QPushButton *>(QString::fromLatin1(name)); }
    bool enabled(const char *name) const
    {
        const QPushButton *b = button(name);
        return b && b->isEnabled();
    }
    QString upTitle() const { return u"Hogtumble card - " % card.player(); }

    IrcPlayerLink link;
    PlayerCard card;
    std::unique_ptr<CardWindow> window;
};

} // namespace

class TestCardWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void playsThroughTheHost();
    void titleShowsTheLink();
    void titleFollowsTheNickTheRoomGives();
    void longLinkMessageKeepsTheWidth();
    void pressTheLinkCannotTakeIsNotAwaited();
    void tellsWhereTheHostIs_data();
    void tellsWhereTheHostIs();
    void findsTheHostAlreadyInTheRoom();
    void closedWindowJoinsNothing();
    void aRefusedLoginIsNotTriedAgain_data();
    void aRefusedLoginIsNotTriedAgain();
    void programJoinsTheRoom_data();
    void programJoinsTheRoom();

private:
    // Shows the window and brings its link up under the expected nick.
    void open(Card &c, const QString &nick);

    std::unique_ptr<NgircdServer> m_server;
};

void TestCardWindow::init()
{
    m_server = std::make_unique<NgircdServer>();
    QString why;
    QVERIFY2(m_server->start(&why), qPrintable(why));
}

void TestCardWindow::cleanup()
{
    m_server.reset();
}

void TestCardWindow::open(Card &c, const QString &nick)
{
    c.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(c.window.get()));
    c.link.start();
    QTRY_VERIFY_WITH_TIMEOUT(c.link.isUp(), kWaitMs);
    QCOMPARE(c.card.player(), nick);
    QCOMPARE(c.window->windowTitle(), c.upTitle());
}

void TestCardWindow::playsThroughTheHost()
{
    Host h(m_server->port());
    h.chat.openLink();
    Card c(settingsFor(m_server->port(), u"amy"_qs));
    open(c, u"amy"_qs);
    if (QTest::currentTestFailed())
        return;
    // Before a word of the host's the card cannot tell: the host may hold
    // the player from before the card was started.
    QCOMPARE(c.text("registration"), u"Not known yet whether you are registered"_qs);
    QVERIFY(!c.enabled("roll"));
    // The window keeps its size through the game, whatever the card shows.
    const QSize size = c.window->size();
    auto sameSize = [&] {
        QCoreApplication::processEvents();
        return c.window->size() == size;
    };

    // The click counts at the host's next REGS, and only the host's answer
    // registers the card.
    h.game.takeRegistrations();
    QTRY_COMPARE_WITH_TIMEOUT(c.text("registration"), u"Not registered"_qs, kWaitMs);
    QTest::mouseClick(c.button("register"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(h.espsFrom(u"amy"_qs, GameTexts::kRegistrationTag), 1, kWaitMs);
    QCOMPARE(c.text("registration"), u"Registration sent — waiting for the host"_qs);
    h.game.takeRegistrations();
    QCOMPARE(h.game.roster().plyrlist(), QStringList{u"amy"_qs});
    QTRY_COMPARE_WITH_TIMEOUT(c.text("registration"), u"Registered"_qs, kWaitMs);

    h.game.closeRegistration();
    QTRY_VERIFY_WITH_TIMEOUT(!c.enabled("register"), kWaitMs);
    h.game.state().odds = GameState::Odds::Easy;
    h.game.startGame();
    QTRY_VERIFY_WITH_TIMEOUT(c.enabled("roll"), kWaitMs);

    // Two throws: the card shows each one's pigs and the roll so far.
    struct Throw
    {
        int one, two;
        const char *pigOne, *pigTwo, *score;
    };
    const Throw throws[] = {{Back, Back, "Back", "Back", "20"}, {Snout, Side, "Snout", "Side", "30"}};
    qsizetype rolls = 0;
    for (const Throw &t : throws) {
        // One ROLL: it stands, and each step of the host's rolls again.
        if (rolls == 0) {
            QTest::mouseClick(c.button("roll"), Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(h.espsFrom(u"amy"_qs, GameTexts::kRollTag), 1, kWaitMs);
            QCOMPARE(c.text("prompt"), u"ROLL sent — waiting for the host"_qs);
        }
        ++rolls;
        h.random.appendEasyThrow(t.one, t.two);
        h.game.playStep();
        QCOMPARE(h.game.state().currentName, u"amy"_qs);
        QCOMPARE(h.game.state().playState, PlayState::Rolled);
        QCOMPARE(QString::number(h.game.state().rollTotal), QString::fromLatin1(t.score));
        QTRY_COMPARE_WITH_TIMEOUT(c.text("runningRoll"), QString::fromLatin1(t.score), kWaitMs);
        QCOMPARE(c.text("pigOne"), QString::fromLatin1(t.pigOne));
        QCOMPARE(c.text("pigTwo"), QString::fromLatin1(t.pigTwo));
        // The next marker asks for the next step; the ROLL stands.
        QTRY_COMPARE_WITH_TIMEOUT(c.text("prompt"),
                                  u"Round " % QString::number(rolls + 1)
                                      % u": your ROLL stands: the host rolls again at each step until you PASS",
                                  kWaitMs);
        QVERIFY(!c.enabled("roll"));
        QVERIFY(c.enabled("pass"));
        QVERIFY(sameSize());
    }
    QCOMPARE(h.espsFrom(u"amy"_qs, GameTexts::kRollTag), 1);

    QTest::mouseClick(c.button("pass"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(h.espsFrom(u"amy"_qs, GameTexts::kPassTag), 1, kWaitMs);
    h.game.playStep();
    QCOMPARE(h.game.roster().scoreAt(0), std::optional<qint64>(30));
    QTRY_COMPARE_WITH_TIMEOUT(c.text("playstate"), u"passed"_qs, kWaitMs);
    QCOMPARE(c.text("total"), u"30"_qs);
    QVERIFY(sameSize());
}

void TestCardWindow::titleShowsTheLink()
{
    Card c(settingsFor(m_server->port(), u"amy"_qs));
    QCOMPARE(c.window->windowTitle(), u"Hogtumble card - amy (link down)"_qs);
    open(c, u"amy"_qs);
    if (QTest::currentTestFailed())
        return;
    const QString status = c.text("linkStatus");
    QVERIFY2(status.contains(u"amy") && status.contains(kHostNick), qPrintable(status));

    m_server->kill();
    QTRY_COMPARE_WITH_TIMEOUT(c.window->windowTitle(), u"Hogtumble card - amy (link down)"_qs, kWaitMs);
    QVERIFY2(c.text("linkStatus").startsWith(u"Link down: "), qPrintable(c.text("linkStatus")));

    QString why;
    QVERIFY2(m_server->start(&why), qPrintable(why));
    QTRY_COMPARE_WITH_TIMEOUT(c.window->windowTitle(), u"Hogtumble card - amy"_qs, kWaitMs);
}

void TestCardWindow::titleFollowsTheNickTheRoomGives()
{
    RawIrcClient holder;
    QVERIFY(holder.connectAndJoin(m_server->port(), "amy", "#other"));
    IrcSettings s = settingsFor(m_server->port(), u"amy"_qs);
    // How often the link asks for its nick back.
    s.keepaliveMs = 200;
    Card c(s);
    open(c, u"amy_"_qs);
    if (QTest::currentTestFailed())
        return;

    holder.quit();
    QTRY_COMPARE_WITH_TIMEOUT(c.card.player(), u"amy"_qs, kWaitMs);
    QVERIFY(c.link.isUp());
    QCOMPARE(c.window->windowTitle(), u"Hogtumble card - amy"_qs);
}

void TestCardWindow::longLinkMessageKeepsTheWidth()
{
    const quint16 port = m_server->port();
    m_server->kill();
    Card c(settingsFor(port, u"amy"_qs));
    c.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(c.window.get()));
    const QSize size = c.window->size();
    const auto *status = c.window->findChild<QLabel *>(u"linkStatus"_qs);
    QVERIFY(status);
    // The window keeps its width, the text fits inside it, and nothing on
    // the card is squeezed to make room for the text.
    auto fits = [&] {
        QCoreApplication::processEvents();
        QCOMPARE(c.window->width(), size.width());
        QVERIFY2(status->geometry().right() < c.window->width(), qPrintable(status->text()));
        QVERIFY2(status->height() >= status->heightForWidth(status->width()), qPrintable(status->text()));
        const CardWidget *card = c.window->cardWidget();
        QVERIFY2(card->height() >= card->minimumSizeHint().height(), qPrintable(status->text()));
        QVERIFY(status->geometry().top() >= card->geometry().bottom());
    };

    c.link.start();
    QTRY_VERIFY_WITH_TIMEOUT(c.text("linkStatus").startsWith(u"Link down: cannot reach "), kWaitMs);
    fits();
    if (QTest::currentTestFailed())
        return;

    const QString longer[] = {
        u"the TLS certificate of irc.example.net:6697 cannot be trusted: The certificate has expired; "
        u"The host name did not match any of the valid hosts for this certificate; The issuer certificate "
        u"of a locally looked up certificate could not be found"_qs,
        // No blank to break at: a long name of a server.
        u"cannot reach the IRC server at "_qs % QString(120, u'x') % u".example.net:6697"_qs,
    };
    for (const QString &detail : longer) {
        Q_EMIT c.link.linkStateChanged(false, detail);
        fits();
        if (QTest::currentTestFailed())
            return;
    }

    // Back to a short text, the window is as it was.
    Q_EMIT c.link.linkStateChanged(false, u"closed"_qs);
    QCoreApplication::processEvents();
    QCOMPARE(c.window->size(), size);
    c.link.stop();
}

void TestCardWindow::pressTheLinkCannotTakeIsNotAwaited()
{
    IrcSettings s = settingsFor(m_server->port(), u"amy"_qs);
    s.queueLimit = 0;
    Card c(s);
    c.card.hearPublic(kHostNick, Game::markerLine(1, u"amy"_qs));
    // The card takes the link for up; the link refuses the press all the same.
    c.card.setLink(true);
    c.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(c.window.get()));
    QTest::mouseClick(c.button("roll"), Qt::LeftButton);
    QCOMPARE(c.card.awaiting(), PlayerCard::Awaiting::Nothing);
    QCOMPARE(c.text("prompt"), u"Round 1: choose ROLL or PASS"_qs);
    QCOMPARE(c.text("linkStatus"), u"Too much is waiting to be sent; try again in a moment."_qs);
}

void TestCardWindow::tellsWhereTheHostIs_data()
{
    QTest::addColumn<QByteArray>("leaving");   // what the host sends to leave the room
    QTest::addColumn<QByteArray>("returning"); // and to come back; empty: log in again
    QTest::newRow("quits") << QByteArray("QUIT :gone for lunch") << QByteArray();
    QTest::newRow("parts") << QByteArray("PART #pigs :back soon") << QByteArray("JOIN #pigs");
    QTest::newRow("takes another nick") << QByteArray("NICK pigboss") << QByteArray("NICK hoster");
    // The same nick to the server: the host has not gone anywhere.
    QTest::newRow("changes only the case of its nick") << QByteArray("NICK HOSTER") << QByteArray();
}

void TestCardWindow::tellsWhereTheHostIs()
{
    QFETCH(QByteArray, leaving);
    QFETCH(QByteArray, returning);
    Card c(settingsFor(m_server->port(), u"amy"_qs));
    open(c, u"amy"_qs);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(c.text("prompt"), u"the host hoster is not in the room"_qs, kWaitMs);
    QVERIFY(!c.enabled("register"));

    auto host = std::make_unique<RawIrcClient>();
    QVERIFY(host->connectAndJoin(m_server->port(), "hoster", "#pigs"));
    QTRY_COMPARE_WITH_TIMEOUT(c.text("prompt"), u"Waiting for your turn"_qs, kWaitMs);
    QVERIFY(c.enabled("register"));
    // The host asks the player, and goes before the player chooses.
    host->send("PRIVMSG #pigs :" + Game::markerLine(1, u"amy"_qs).toUtf8());
    QTRY_COMPARE_WITH_TIMEOUT(c.text("prompt"), u"Round 1: choose ROLL or PASS"_qs, kWaitMs);
    QVERIFY(c.enabled("roll"));

    QSignalSpy lines(&c.link.connection(), &IrcConnection::lineReceived);
    host->send(leaving);
    if (leaving == "NICK HOSTER") {
        QTRY_VERIFY_WITH_TIMEOUT(
            std::any_of(lines.begin(), lines.end(),
                        [](const QVariantList &l) { return l.at(0).toByteArray().endsWith("NICK :HOSTER"); }),
            kWaitMs);
        QCOMPARE(c.card.hostPresence(), PlayerCard::HostPresence::Present);
        QCOMPARE(c.text("prompt"), u"Round 1: choose ROLL or PASS"_qs);
        QVERIFY(c.enabled("roll"));
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(c.text("prompt"), u"the host has left the room"_qs, kWaitMs);
    for (const char *button : {"register", "roll", "pass"})
        QVERIFY2(!c.enabled(button), button);

    // Back, the host may be a console started again, which knows nothing of
    // the prompt before: the card offers no choice until it is asked anew.
    if (returning.isEmpty()) {
        host = std::make_unique<RawIrcClient>();
        QVERIFY(host->connectAndJoin(m_server->port(), "hoster", "#pigs"));
    } else {
        host->send(returning);
    }
    QTRY_COMPARE_WITH_TIMEOUT(c.card.hostPresence(), PlayerCard::HostPresence::Present, kWaitMs);
    QCOMPARE(c.text("prompt"), u"Waiting for your turn"_qs);
    QVERIFY(c.enabled("register"));
    QVERIFY(!c.enabled("roll"));
    QVERIFY(!c.enabled("pass"));
}

void TestCardWindow::findsTheHostAlreadyInTheRoom()
{
    // The host came first, so the server lists it as the channel's
    // operator ("@HOSTER"), in other case than the card was told: the
    // server treats it as the same nick.
    RawIrcClient host;
    QVERIFY(host.connectAndJoin(m_server->port(), "HOSTER", "#pigs"));
    RawIrcClient other;
    QVERIFY(other.connectAndJoin(m_server->port(), "bacon", "#pigs"));
    Card c(settingsFor(m_server->port(), u"amy"_qs));
    open(c, u"amy"_qs);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(c.card.hostPresence(), PlayerCard::HostPresence::Present, kWaitMs);
    QCOMPARE(c.text("prompt"), u"Waiting for your turn"_qs);

    // Out of the room, the card no longer claims to know.
    m_server->kill();
    QTRY_COMPARE_WITH_TIMEOUT(c.card.hostPresence(), PlayerCard::HostPresence::Unknown, kWaitMs);
}

void TestCardWindow::closedWindowJoinsNothing()
{
    Host h(m_server->port());
    h.chat.openLink();
    Card c(settingsFor(m_server->port(), u"amy"_qs));
    open(c, u"amy"_qs);
    if (QTest::currentTestFailed())
        return;
    c.window.reset();

    // The host's lines still reach the link, and the card still speaks, but
    // nothing joins the two now.
    QSignalSpy esps(&c.link, &IrcPlayerLink::hostSentEsp);
    QSignalSpy publics(&c.link, &IrcPlayerLink::hostSaidPublicly);
    h.chat.sayPublic(Game::markerLine(1, u"amy"_qs));
    h.chat.sendEsp(u"amy"_qs, GameTexts::kConfirmation % u"amy");
    QTRY_COMPARE_WITH_TIMEOUT(esps.size(), 1, kWaitMs);
    QCOMPARE(publics.size(), 1);
    QVERIFY(!c.card.isPrompted());
    QVERIFY(!c.card.isRegistered());

    // The link keeps the order of its lines: once the sentinel is in, a
    // roll sent before it would be too.
    c.card.sendRoll();
    QVERIFY(c.link.sendEsp(u"sentinel"_qs));
    QTRY_COMPARE_WITH_TIMEOUT(h.espsFrom(u"amy"_qs, u"sentinel"), 1, kWaitMs);
    QCOMPARE(h.espsFrom(u"amy"_qs, GameTexts::kRollTag), 0);
}

void TestCardWindow::aRefusedLoginIsNotTriedAgain_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("the login refused") << true;
    QTest::newRow("the link lost after a login") << false;
}

// The services refuse the same account and password every time: the card
// stops and says so. A link lost for another reason is made again.
void TestCardWindow::aRefusedLoginIsNotTriedAgain()
{
    QFETCH(bool, refused);
    FakeIrcServer server;
    server.setScript(FakeIrcServer::logsInWithSasl([refused](int) { return !refused; }));
    IrcSettings s = settingsFor(server.port(), u"amy"_qs);
    s.saslAccount = u"amy"_qs;
    s.saslPassword = "wrong";
    Card c(s);
    c.link.start();
    if (refused) {
        QTRY_VERIFY_WITH_TIMEOUT(c.card.loginRefused(), kWaitMs);
        QCOMPARE(c.link.connection().state(), IrcConnection::State::Stopped);
        QCOMPARE(server.clients().size(), 1);
        const QString status = c.text("linkStatus");
        QVERIFY2(status.startsWith(u"The login was refused, and the card does not try again: the server at ")
                     && status.contains(u"refused the login to the account \"amy\" (SASL PLAIN): SASL "
                                        u"authentication failed"),
                 qPrintable(status));
        // Not "until it is back": it will not be.
        QCOMPARE(c.text("prompt"), u"The login was refused: the card is not in the room"_qs);
        QVERIFY(!c.enabled("roll") && !c.enabled("pass") && !c.enabled("register"));
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(c.link.isUp(), kWaitMs);
    server.close(0);
    QTRY_VERIFY_WITH_TIMEOUT(server.clients().size() == 2 && c.link.isUp(), kWaitMs);
    QVERIFY(!c.card.loginRefused());
}

void TestCardWindow::programJoinsTheRoom_data()
{
    QTest::addColumn<QByteArray>("password"); // the server's, and the program's environment's
    QTest::newRow("open server") << QByteArray();
    QTest::newRow("password from the environment") << QByteArray("sekrit");
}

void TestCardWindow::programJoinsTheRoom()
{
    QFETCH(QByteArray, password);
    m_server = std::make_unique<NgircdServer>(NgircdServer::Options{password, false});
    QString why;
    QVERIFY2(m_server->start(&why), qPrintable(why));
    RawIrcClient watcher;
    QVERIFY(watcher.connectAndJoin(m_server->port(), "watcher", "#pigs", password));

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    env.remove(QString::fromLatin1(IrcSettings::kPasswordVariable));
    if (!password.isEmpty())
        env.insert(QString::fromLatin1(IrcSettings::kPasswordVariable), QString::fromLatin1(password));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(HOG_CARD_PROGRAM),
                  {u"--irc"_qs, u"127.0.0.1:"_qs + QString::number(m_server->port()), u"--channel"_qs, u"pigs"_qs,
                   u"--nick"_qs, u"amy"_qs, u"--host"_qs, kHostNick});
    QVERIFY2(program.waitForStarted(kWaitMs), qPrintable(program.errorString()));
    const qsizetype joined =
        watcher.waitFor([](const QByteArray &l) { return l.startsWith(":amy!") && l.contains(" JOIN "); }, kWaitMs);
    program.kill();
    program.waitForFinished(kWaitMs);
    QVERIFY2(joined >= 0, program.readAll().constData());
}

QTEST_MAIN(TestCardWindow)
#include "tst_cardwindow.moc"
