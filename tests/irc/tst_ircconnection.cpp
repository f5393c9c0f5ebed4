/*
 * Runs an IrcConnection through logins, drops, reconnects and message traffic, and checks both
 * what the server received and what the link reports. Most tests talk to a scripted fake server on
 * the loopback address; some use a real ngircd or a bare TCP server instead. Server and link share
 * one thread, so either side moves only while a wait runs the event loop. A test therefore
 * prepares the server and the settings, attaches its signal spies, calls start(), and then waits
 * for linkUp or linkDown. The reason texts of linkDown are part of what is tested, so rewording
 * one in the link breaks tests here.
 */
#include "irc/ircconnection.h"
#include "support/fakeircserver.h"
#include "support/ngircdserver.h"
#include "support/rawircclient.h"
#include "support/tlsbackend.h"

#include <QSignalSpy>
#include <QSslSocket>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

namespace {

// How long a test waits for the link or the server: ample for a machine busy
// with other tests, as a passing wait ends as soon as its condition holds.
constexpr int kWaitMs = 20000;

// Gives settings under which a link works quickly and undisturbed: reconnects follow after 50 to
// 400 ms, and a burst of 50 lines keeps pacing out of the way. A test changes fields on the
// returned copy before it builds its IrcConnection from it.
IrcSettings settingsFor(quint16 port, const QString &nick = QStringLiteral("hoster"))
{
    IrcSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    s.nick = nick;
    s.channel = QStringLiteral("#pigs");
    // The link's own timeouts only where a test sets them: on a busy
    // machine they would race what the test waits for.
    s.loginTimeoutMs = kWaitMs;
    // This is longer than kWaitMs, so no periodic keepalive falls within a single wait. A test
    // that expects a PING despite this value is looking at one that the link sent for another
    // reason.
    s.keepaliveMs = 60000;
    s.pongTimeoutMs = kWaitMs;
    s.backoffInitialMs = 50;
    s.backoffMaxMs = 400;
    s.burst = 50;
    s.linesPerSecond = 200;
    return s;
}

// The PRIVMSG texts a fake server connection received, in order.
QByteArrayList privmsgTexts(const FakeIrcServer &server, int client)
{
    QByteArrayList out;
    // Parameter 0 is the target and parameter 1 the text, so "PRIVMSG amy :two" gives "two". The
    // client number counts connections in the order they were made: 0 is the first link, 1 the one
    // after a reconnect.
    for (const QByteArray &line : server.received(client, "PRIVMSG"))
        out.append(IrcMessage::parse(line)->param(1));
    return out;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot with a _data twin runs
// once for each row that the twin adds.
class TestIrcConnection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Has to stay first: it checks that no TLS backend has been loaded, which a TLS test running
    // earlier in the same process would spoil.
    void answersServerPingAtOnce();
    void keepalive_data();
    void keepalive();
    void unconfirmedLinesGoAgainAfterADrop();
    void serverThatReadsNothingIsDropped();
    void serverThatNeverAnswersPing_data();
    void serverThatNeverAnswersPing();
    void longLinesAreCut_data();
    void longLinesAreCut();
    void quitGoesOutAsTheProgramEnds();
    void nickFallback_data();
    void nickFallback();
    void loginFailures_data();
    void loginFailures();
    void splitsToTheRelayedLength_data();
    void splitsToTheRelayedLength();
    void pacesWrites();
    void backoffGrowsAndReconnectNowSkipsIt();
    void rejoinsAfterAKick_data();
    void rejoinsAfterAKick();
    void nickCollisionOnARealServer_data();
    void nickCollisionOnARealServer();
    void tlsAgainstAPlainPort_data();
    void tlsAgainstAPlainPort();
    void plainAgainstATlsPort();
    void tls_data();
    void tls();
    void quirksAtTheFirstLogin_data();
    void quirksAtTheFirstLogin();
    void cutNickAfterAReconnect();
    void nickHeldByServicesAfterAReconnect_data();
    void nickHeldByServicesAfterAReconnect();
    void isupportTokens_data();
    void isupportTokens();
    void backoffHasJitterAndResetsAfterAStableLink();
    void sasl_data();
    void sasl();
    void accounts_data();
    void accounts();
};

// Shows that a PONG goes round the pacing. At 0.01 lines a second a new token takes 100 s, far
// more than the 20 s the test waits, so a PONG that had to queue for a token would fail it. The
// blank in "tok 123" also checks that the whole parameter is echoed, not just its first word.
void TestIrcConnection::answersServerPingAtOnce()
{
    FakeIrcServer server;
    // Pacing must not hold a PONG back: the bucket here is empty after one line.
    IrcSettings slow = settingsFor(server.port());
    slow.burst = 1;
    slow.linesPerSecond = 0.01;
    IrcConnection paced(slow);
    QSignalSpy up(&paced, &IrcConnection::linkUp);
    paced.start();
    QVERIFY(up.wait(kWaitMs));
    QVERIFY(paced.sendMessage(QStringLiteral("#pigs"), QStringLiteral("uses the only token")));
    server.send(0, "PING :tok 123");
    QTRY_VERIFY_WITH_TIMEOUT(server.received(0, "PONG").contains("PONG :tok 123"), kWaitMs);
    // The first test of this program, on a plain link: nothing has needed TLS.
    QVERIFY2(!TlsBackend::loaded(), "a plain link loaded a TLS backend");
}

void TestIrcConnection::keepalive_data()
{
    QTest::addColumn<bool>("serverAnswers");
    QTest::newRow("answered: the link stays") << true;
    QTest::newRow("silent: the link is dropped and made again") << false;
}

// Both rows take the same start and part ways after the first linkUp. With answers, the test
// counts three PINGs on one connection; without them, it expects a drop, a reason that names the
// missing answer, and a second connection that the link makes by itself.
void TestIrcConnection::keepalive()
{
    QFETCH(bool, serverAnswers);
    FakeIrcServer server;
    server.answerPings = serverAnswers;
    IrcSettings s = settingsFor(server.port());
    // The PONG wait is shorter than the keepalive, so it runs out before the
    // next PING starts it again: an answer that did not count shows as a
    // drop. Where answers come, it is long enough not to race them on a busy
    // machine.
    s.keepaliveMs = serverAnswers ? 600 : 150;
    // With 600 and 300 ms, an answer that was not counted would drop the link 300 ms after the
    // PING, which is 300 ms before the next one could hide the mistake.
    s.pongTimeoutMs = serverAnswers ? 300 : 150;
    IrcConnection link(s);
    QSignalSpy up(&link, &IrcConnection::linkUp);
    QSignalSpy down(&link, &IrcConnection::linkDown);
    link.start();
    QVERIFY(up.wait(kWaitMs));
    if (serverAnswers) {
        // Three rounds of asking and answering, and still the one link.
        QTRY_VERIFY_WITH_TIMEOUT(server.received(0, "PING").size() >= 3, kWaitMs);
        QCOMPARE(down.size(), 0);
        QCOMPARE(server.clients().size(), 1);
        QVERIFY(link.isUp());
        return;
    }
    QVERIFY(down.wait(kWaitMs));
    // The first index picks the emission and the second its argument, so this is the reason given
    // for the first drop.
    QVERIFY2(down.at(0).at(0).toString().contains(u"no answer"), qPrintable(down.at(0).at(0).toString()));
    QVERIFY(server.received(0, "PING").first().startsWith("PING hgt-alive-"));
    QTRY_COMPARE_WITH_TIMEOUT(up.size(), 2, kWaitMs);
    QCOMPARE(server.clients().size(), 2);
}

// A message stays in the backlog until a PONG proves that the server has read it. With answers
// turned off, both messages stay unconfirmed, so after the drop they must go out again on the new
// connection, ahead of the one queued while the link was down.
void TestIrcConnection::unconfirmedLinesGoAgainAfterADrop()
{
    FakeIrcServer server;
    server.answerPings = false;
    IrcConnection link(settingsFor(server.port()));
    QSignalSpy up(&link, &IrcConnection::linkUp);
    QSignalSpy down(&link, &IrcConnection::linkDown);
    link.start();
    QVERIFY(up.wait(kWaitMs));
    QVERIFY(link.sendMessage(u"#pigs"_qs, u"one"_qs));
    QVERIFY(link.sendMessage(u"amy"_qs, u"two"_qs));
    // The periodic keepalive is 60 s away, so this PING is the one that the messages themselves
    // call for. It follows them on the wire: once the server has it, both lines have arrived, and
    // the comparisons below cannot come too early.
    QTRY_COMPARE_WITH_TIMEOUT(server.received(0, "PING").size(), 1, kWaitMs);
    QCOMPARE(privmsgTexts(server, 0), (QByteArrayList{"one", "two"}));
    QCOMPARE(link.backlog(), 2);

    // The server read both, but the link breaks before it says so.
    server.close(0);
    QVERIFY(down.wait(kWaitMs));
    // Sent while there is no connection: sendMessage() still accepts the line and queues it behind
    // the two that are waiting.
    QVERIFY(link.sendMessage(u"#pigs"_qs, u"three"_qs));
    // Answers have to be on before the second link asks, as the backlog falls to 0 only when a
    // PONG confirms the lines.
    server.answerPings = true;
    QTRY_COMPARE_WITH_TIMEOUT(up.size(), 2, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(link.backlog(), 0, kWaitMs);
    QCOMPARE(privmsgTexts(server, 1), (QByteArrayList{"one", "two", "three"}));
    const QByteArrayList sent = server.received(1, "PRIVMSG");
    // privmsgTexts() looks at the texts alone, so this checks that a repeated line has kept its
    // own target.
    QCOMPARE(IrcMessage::parse(sent.at(1))->param(0), QByteArray("amy"));
}

// Makes the link owe more and more PONGs to a server that has stopped reading. The link may hold
// up to maxUnwrittenBytes and must then give the connection up, instead of letting its buffer grow
// for as long as the server asks.
void TestIrcConnection::serverThatReadsNothingIsDropped()
{
    FakeIrcServer server;
    IrcSettings s = settingsFor(server.port());
    IrcConnection link(s);
    QSignalSpy up(&link, &IrcConnection::linkUp);
    QSignalSpy down(&link, &IrcConnection::linkDown);
    link.start();
    QVERIFY(up.wait(kWaitMs));
    // Pins the default: 1 << 20 bytes are the 1024 KiB that the reason below spells out, so a new
    // default needs both places changed.
    QCOMPARE(s.maxUnwrittenBytes, qsizetype(1 << 20));

    // The server asks for PONG after PONG and reads none of them. Each PING
    // asks for a PONG of about 420 bytes; the system's buffers take a few
    // megabytes of them before the link's own buffer grows.
    server.stopReading(0);
    // Written straight to the socket, so it carries its own line end: 6 + 400 + 2 = 408 bytes,
    // within the 512 of an IRC line and so not cut.
    const QByteArray ping = "PING :" + QByteArray(400, 'p') + "\r\n";
    QTcpSocket *const flooder = server.clients().at(0).socket;
    qint64 sent = 0;
    // A ceiling of 512 MiB that ends the flood should the link hold out; the check on sent further
    // down then fails the test.
    constexpr qint64 kMostFlood = qint64(512) << 20;
    QTimer flood;
    connect(&flood, &QTimer::timeout, this, [&] {
        // Stops at 256 KiB waiting in the server's own socket and returns to the event loop.
        // Without that stop the loop would fill memory while the link, on the same thread, had no
        // chance to read. A failed write returns -1, which counts as 0 here.
        while (flooder->state() == QAbstractSocket::ConnectedState && flooder->bytesToWrite() < 256 * 1024
               && sent < kMostFlood)
            sent += std::max<qint64>(0, flooder->write(ping));
    });
    qsizetype peak = 0;
    // Measures at each line received, since an answered PING is what makes the buffer grow.
    connect(&link, &IrcConnection::lineReceived, this, [&] { peak = std::max(peak, link.unwrittenBytes()); });
    flood.start(0);
    // Longer than kWaitMs, because the system's socket buffers must fill with megabytes before the
    // link's own buffer starts to.
    QVERIFY(down.wait(60000));
    flood.stop();
    const QString reason = down.at(0).at(0).toString();
    QVERIFY2(reason.contains(u"reads nothing of what it is sent: more than 1024 KiB wait unwritten"),
             qPrintable(reason));
    // The peak must lie above 524288 and at most at 1048576 bytes. The lower bound shows that the
    // link really used its allowance and was not dropped early for some other cause.
    QVERIFY2(peak > s.maxUnwrittenBytes / 2, qPrintable(QString::number(peak)));
    QVERIFY2(peak <= s.maxUnwrittenBytes, qPrintable(QString::number(peak)));
    QVERIFY(sent < kMostFlood);
    qInfo("dropped after %lld bytes of PING; at most %lld bytes waited in the link", sent, qint64(peak));
    // As for any dead link: made again.
    QTRY_COMPARE_WITH_TIMEOUT(up.size(), 2, kWaitMs);
    // Bytes owed to the dead connection go with it; none are carried over to the new one.
    QCOMPARE(link.unwrittenBytes(), 0);
}

void TestIrcConnection::serverThatNeverAnswersPing_data()
{
    QTest::addColumn<bool>("chatty");
    QTest::newRow("silent") << false;
    // Lines from the server do not stand in for the PONG.
    QTest::newRow("chatty") << true;
}

// Without a PONG the link cannot tell whether a message was read, so it sends each one a second
// time on a later connection and then gives it up. The test follows 22 messages through this
// cycle, then looks at the note that tells the user about such a server, and at what clears it.
void TestIrcConnection::serverThatNeverAnswersPing()
{
    QFETCH(bool, chatty);
    FakeIrcServer server;
    server.answerPings = false;
    IrcSettings s = settingsFor(server.port());
    s.pongTimeoutMs = 150;
    IrcConnection link(s);
    QSignalSpy up(&link, &IrcConnection::linkUp);
    QSignalSpy down(&link, &IrcConnection::linkDown);
    QSignalSpy noted(&link, &IrcConnection::noteChanged);
    link.start();
    QVERIFY(up.wait(kWaitMs));
    QTimer chatter;
    // Talks to the newest connection, whose number rises with each reconnect.
    connect(&chatter, &QTimer::timeout, this,
            [&] { server.send(int(server.clients().size()) - 1, ":amy!a@h PRIVMSG #pigs :still here"); });
    if (chatty)
        chatter.start(20);
    // Nothing has been asked of the server yet, so there is nothing to note about it.
    QCOMPARE(link.note(), QString());

    constexpr int kLines = 22;
    for (int i = 0; i < kLines; ++i)
        QVERIFY(link.sendMessage(u"#pigs"_qs, u"line " % QString::number(i)));
    // Every line has gone out twice and been given up, over three links at
    // least; the link keeps coming back.
    QTRY_VERIFY_WITH_TIMEOUT(link.backlog() == 0 && up.size() >= 3, kWaitMs);
    QVERIFY(down.size() >= 2);
    // The const view keeps the range loop from detaching, that is copying, the spy's list.
    for (const QList<QVariant> &d : std::as_const(down))
        QVERIFY2(d.at(0).toString().contains(u"does not answer keepalives (no answer for 0.15 s)"),
                 qPrintable(d.at(0).toString()));
    // Counts by text over all connections. The number in each text makes it unique, so one key
    // stands for one message, and 22 keys at 2 sends each make 44 PRIVMSGs.
    QMap<QByteArray, int> sends;
    for (int c = 0; c < server.clients().size(); ++c) {
        for (const QByteArray &text : privmsgTexts(server, c))
            ++sends[text];
    }
    QCOMPARE(sends.size(), kLines);
    int total = 0;
    for (auto it = sends.cbegin(); it != sends.cend(); ++it) {
        total += it.value();
        QVERIFY2(it.value() == 2,
                 QByteArray(it.key() + " went out " + QByteArray::number(it.value()) + " times").constData());
    }
    qInfo("%d lines, %d PRIVMSGs over %lld links", kLines, total, qint64(server.clients().size()));

    // Up again, the link says what it knows of the server, until a PONG
    // comes.
    QTRY_VERIFY_WITH_TIMEOUT(link.isUp(), kWaitMs);
    QCOMPARE(link.note(), u"the server does not answer keepalives"_qs);
    QVERIFY(!noted.isEmpty());
    chatter.stop();
    // Has to come before the next message, because that message is what makes the link ask for a
    // PONG.
    server.answerPings = true;
    // The count before the answer: clearing the note must emit noteChanged exactly once more, and
    // a signal for an unchanged note would show as a surplus.
    const qsizetype notes = noted.size();
    QVERIFY(link.sendMessage(u"#pigs"_qs, u"answered"_qs));
    QTRY_COMPARE_WITH_TIMEOUT(noted.size(), notes + 1, kWaitMs);
    QCOMPARE(link.note(), QString());
}

// An IRC line has 512 bytes with its CR LF, so 510 are left for everything else. What the head of
// a line takes comes off the text, and the rows differ in whether the message tags count as part
// of that head.
void TestIrcConnection::longLinesAreCut_data()
{
    QTest::addColumn<QByteArray>("announce"); // sent before the lines; empty for nothing
    QTest::addColumn<QByteArray>("head");     // each line up to its text
    QTest::addColumn<int>("textBytes");       // what is left of the text

    const QByteArray privmsg = ":amy!a@h PRIVMSG #pigs :";
    // The head is 24 bytes long, which leaves 510 - 24 = 486 for the text.
    QTest::newRow("plain") << QByteArray() << privmsg << int(510 - privmsg.size());
    const QByteArray tags = "@time=2026-12-24T05:00:00.000Z ";
    // The tags add 31 bytes that come out of the same 510: 510 - 31 - 24 = 455.
    QTest::newRow("tags the server did not offer count as the line")
        << QByteArray() << QByteArray(tags + privmsg) << int(510 - tags.size() - privmsg.size());
    const QByteArray longTags = '@' + QByteArray(4000, 't') + ' ';
    // These tags take 4002 bytes, and yet the text keeps its 486, because the server announced
    // message tags beforehand.
    QTest::newRow("offered tags have their own allowance")
        << QByteArray(":fake.test CAP * LS :multi-prefix message-tags server-time") << QByteArray(longTags + privmsg)
        << int(510 - privmsg.size());
}

// Feeds the link lines far over the limit and checks that it cuts each one, delivers what is left,
// stays connected and holds little in memory meanwhile. The surplus of a line has to be thrown
// away as it arrives, not gathered until the line ends.
void TestIrcConnection::longLinesAreCut()
{
    QFETCH(QByteArray, announce);
    QFETCH(QByteArray, head);
    QFETCH(int, textBytes);
    FakeIrcServer server;
    IrcConnection link(settingsFor(server.port()));
    QSignalSpy up(&link, &IrcConnection::linkUp);
    link.start();
    QVERIFY(up.wait(kWaitMs));
    QList<int> sizes;
    connect(&link, &IrcConnection::publicMessage, this,
            [&](const QString &, const QString &text) { sizes.append(int(text.toUtf8().size())); });
    // Between the socket's deliveries: what the link holds of the line under
    // way, and anything read and not handled.
    qsizetype peak = 0;
    QTimer sampler;
    connect(&sampler, &QTimer::timeout, this, [&] { peak = std::max(peak, link.bufferedBytes()); });
    sampler.start(0);

    if (!announce.isEmpty())
        server.send(0, announce);
    // 200 lines of 60,000 bytes, then one that does not end for a megabyte.
    constexpr int kLines = 200;
    // The text fills up whatever the head leaves, so each line is 60000 bytes and the 200 of them
    // come to 12 MB.
    for (int i = 0; i < kLines; ++i)
        server.send(0, head + QByteArray(60000 - head.size(), 'x'));
    // Goes straight to the socket because send() would add a line end, and this line has to stay
    // open.
    server.clients().at(0).socket->write(head + QByteArray(1 << 20, 'y'));
    // An empty send() writes just the line end, which closes the long line above.
    server.send(0, QByteArray());
    server.send(0, ":amy!a@h PRIVMSG #pigs :sentinel");
    // 200 lines, the one of a megabyte, and the sentinel make 202. As the sentinel comes last, its
    // arrival means that all the others have been handled; its 8 letters are then checked and
    // taken off the list.
    QTRY_COMPARE_WITH_TIMEOUT(sizes.size(), kLines + 2, kWaitMs);
    QCOMPARE(sizes.last(), 8);
    sizes.removeLast();
    QCOMPARE(sizes, QList<int>(kLines + 1, textBytes));
    QVERIFY(link.isUp());
    // The socket's buffer, and the start of one line.
    const qsizetype bound = 64 * 1024 + IrcLineReader::kMaxTags + IrcLineReader::kMaxBody + 1;
    QVERIFY2(peak <= bound, qPrintable(QString::number(peak)));
    qInfo("at most %lld bytes from the server waited in the link", qint64(peak));
}

// The link is destroyed at the end of the inner block, before any event loop runs again. The QUIT
// must therefore leave within stop() or the destructor, as bytes put off to a later turn of the
// loop would be lost with the object.
void TestIrcConnection::quitGoesOutAsTheProgramEnds()
{
    FakeIrcServer server;
    {
        IrcConnection link(settingsFor(server.port()));
        QSignalSpy up(&link, &IrcConnection::linkUp);
        link.start();
        QVERIFY(up.wait(kWaitMs));
        // As a program's main does once its event loop has ended: the link
        // is gone before any loop runs again.
        link.stop(u"gone for tea"_qs);
    }
    // The server outlives the link, and this wait is the first chance it has to read what was
    // sent.
    QTRY_COMPARE_WITH_TIMEOUT(server.received(0, "QUIT"), QByteArrayList{"QUIT :gone for tea"}, kWaitMs);
}

// A refused nick gets one more underscore at each try. In the last row "abcdefghi_" has ten
// characters and is refused with 432, so the link goes over to a shortened form: seven characters
// of the nick and "_2", nine in all.
void TestIrcConnection::nickFallback_data()
{
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<QList<int>>("refusals"); // the numerics for the first NICKs, in turn
    QTest::addColumn<QStringList>("tried");

    QTest::newRow("taken") << u"hoster"_qs << QList<int>{433} << QStringList{u"hoster"_qs, u"hoster_"_qs};
    QTest::newRow("held, then taken") << u"hoster"_qs << QList<int>{437, 433}
                                      << QStringList{u"hoster"_qs, u"hoster_"_qs, u"hoster__"_qs};
    QTest::newRow("collision") << u"hoster"_qs << QList<int>{436} << QStringList{u"hoster"_qs, u"hoster_"_qs};
    // The server allows nine characters: the fallback makes room for its mark.
    QTest::newRow("fallback too long") << u"abcdefghi"_qs << QList<int>{433, 432}
                                       << QStringList{u"abcdefghi"_qs, u"abcdefghi_"_qs, u"abcdefg_2"_qs};
}

void TestIrcConnection::nickFallback()
{
    QFETCH(QString, wanted);
    QFETCH(QList<int>, refusals);
    QFETCH(QStringList, tried);
    FakeIrcServer server;
    int nicks = 0;
    // A script sees each line before the fake server does. Returning true means that it has dealt
    // with the line, returning false leaves the line to the server's ordinary answer. It captures
    // locals by reference, so they have to live as long as the server may call it.
    server.setScript([&](FakeIrcServer &srv, int client, const QByteArray &line) {
        if (!line.startsWith("NICK "))
            return false;
        if (nicks < refusals.size()) {
            // mid(5) drops "NICK ", so a refused "NICK hoster" is answered with ":fake.test 433 *
            // hoster :no".
            srv.send(client, ":fake.test " + QByteArray::number(refusals.at(nicks)) + " * " + line.mid(5) + " :no");
            ++nicks;
            return true;
        }
        return false;
    });
    IrcConnection link(settingsFor(server.port(), wanted));
    QSignalSpy up(&link, &IrcConnection::linkUp);
    QSignalSpy renamed(&link, &IrcConnection::ownNickChanged);
    link.start();
    QVERIFY(up.wait(kWaitMs));
    QStringList sent;
    for (const QByteArray &l : server.received(0, "NICK"))
        sent.append(QString::fromUtf8(l.mid(5)));
    QCOMPARE(sent, tried);
    QCOMPARE(link.nick(), tried.last());
    // However many nicks were tried, the change is reported once, for the one the server accepted.
    QCOMPARE(renamed.size(), 1);
    QCOMPARE(renamed.at(0).at(0).toString(), tried.last());
}

void TestIrcConnection::loginFailures_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("answer"); // the server's answer to USER; empty: none
    QTest::addColumn<bool>("welcome");      // whether the server welcomes before it
    QTest::addColumn<QString>("expected");  // part of the reason

    QTest::newRow("closed for want of a password")
        << QByteArray() << QByteArray("ERROR :Access denied: Bad password?") << false
        << u"refused the login: Access denied: Bad password? (if the server needs a password, set HOGTUMBLE_IRC_PASSWORD)"_qs;
    QTest::newRow("password refused by numeric")
        << QByteArray("hunter2") << QByteArray(":fake.test 464 * :Password incorrect") << false
        << u"refused the password in HOGTUMBLE_IRC_PASSWORD"_qs;
    QTest::newRow("password needed by numeric") << QByteArray() << QByteArray(":fake.test 464 * :Password required")
                                                << false << u"needs a password: set HOGTUMBLE_IRC_PASSWORD"_qs;
    QTest::newRow("nick refused") << QByteArray() << QByteArray(":fake.test 432 * hoster :Erroneous nickname") << false
                                  << u"does not accept the nick \"hoster\": Erroneous nickname"_qs;
    QTest::newRow("banned") << QByteArray() << QByteArray(":fake.test 465 * :You are banned") << false
                            << u"bans this client: You are banned"_qs;
    QTest::newRow("channel closed") << QByteArray()
                                    << QByteArray(":fake.test 474 hoster #pigs :Cannot join channel (+b)") << true
                                    << u"cannot join #pigs on 127.0.0.1:"_qs;
    QTest::newRow("no answer at all") << QByteArray() << QByteArray() << false
                                      << u"did not log this client in and let it join #pigs within 0.3 s"_qs;
}

// Plays a server that turns the client away in one of several ways, and checks that the reason
// names the cause and, where it helps, the remedy. With welcome set, the refusal waits for the
// JOIN; otherwise it is the answer to USER.
void TestIrcConnection::loginFailures()
{
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, answer);
    QFETCH(bool, welcome);
    FakeIrcServer server;
    server.setScript([&](FakeIrcServer &srv, int client, const QByteArray &line) {
        if (line.startsWith("USER ")) {
            if (welcome)
                srv.welcome(client, "hoster");
            else if (!answer.isEmpty())
                srv.send(client, answer);
            if (answer.startsWith("ERROR"))
                srv.close(client);
            return true;
        }
        // Reached just in the row that was welcomed, as a client joins after its login.
        if (line.startsWith("JOIN ")) {
            srv.send(client, answer);
            return true;
        }
        // Swallows NICK as well, so that the fake server does not go on to welcome the client by
        // itself.
        return line.startsWith("NICK ");
    });
    IrcSettings s = settingsFor(server.port());
    s.password = password;
    // Only the server that never answers needs the login timer to end the
    // attempt; for the others it would race their answer.
    s.loginTimeoutMs = answer.isEmpty() ? 300 : kWaitMs;
    IrcConnection link(s);
    QSignalSpy down(&link, &IrcConnection::linkDown);
    link.start();
    QVERIFY(down.wait(kWaitMs));
    const QString reason = down.at(0).at(0).toString();
    QFETCH(QString, expected);
    QVERIFY2(reason.contains(expected), qPrintable(reason));
    if (!password.isEmpty()) {
        // PASS has to be the very first line, since a server takes the password only before the
        // registration that NICK and USER start.
        QCOMPARE(server.clients().at(0).lines.first(), "PASS " + password);
        QVERIFY2(!reason.contains(QString::fromUtf8(password)), qPrintable(reason));
    } else {
        QVERIFY(server.received(0, "PASS").isEmpty());
    }
    QVERIFY(!link.isUp());
}

// A server puts ":nick!user@host " before a line it relays, and that counts against the 512 bytes.
// For the short source the prefix is 21 bytes, "PRIVMSG #pigs :" is 15 and the line end 2, which
// leaves 474 for the text; a longer host or target leaves less or more.
void TestIrcConnection::splitsToTheRelayedLength_data()
{
    QTest::addColumn<QByteArray>("userHost");
    QTest::addColumn<QString>("target");
    QTest::newRow("short source") << QByteArray("~h@127.0.0.1") << u"#pigs"_qs;
    QTest::newRow("long source") << QByteArray(
        "~hogtumble@a-very-long-cloaked-host-name-handed-out-by-the-network.example.org")
                                 << u"#pigs"_qs;
    QTest::newRow("to a nick") << QByteArray("~h@127.0.0.1") << u"amy"_qs;
}

// Sends one text too long for a line and rebuilds from the pieces what another client would
// receive. Each piece has to fit with the prefix, be valid UTF-8 by itself and be filled as far as
// possible, and the pieces put together must give the text back unchanged.
void TestIrcConnection::splitsToTheRelayedLength()
{
    QFETCH(QByteArray, userHost);
    QFETCH(QString, target);
    FakeIrcServer server;
    // Set before the link starts, so that the login already runs under this source.
    server.userHost = userHost;
    IrcConnection link(settingsFor(server.port()));
    QSignalSpy up(&link, &IrcConnection::linkUp);
    link.start();
    QVERIFY(up.wait(kWaitMs));

    QString text;
    // Mixes characters of one, two and four bytes and a combining accent, so cuts fall at many
    // different places within them. A round is 24 bytes plus its number, 3130 in all, so with 474
    // bytes a line at least seven pieces are needed.
    for (int i = 0; i < 120; ++i)
        text += u"«Rnd" % QString::number(i) % u"¦» Œœ×🐖e\u0301 ";
    QVERIFY(link.sendMessage(target, text));
    // An empty backlog means that the server has confirmed the pieces, and unwritten() at 0 that
    // none still waits to go out.
    QTRY_VERIFY_WITH_TIMEOUT(link.backlog() == 0 && link.unwritten() == 0, kWaitMs);
    const QByteArrayList lines = server.received(0, "PRIVMSG");
    QVERIFY(lines.size() > 1);
    QString joined;
    // The list is const, so last() does not detach it, and comparing addresses below finds the
    // last piece even if another had the same text.
    for (const QByteArray &line : lines) {
        // What another client gets: the server's source before the line.
        const QByteArray relayed = ":hoster!" + userHost + ' ' + line + "\r\n";
        QVERIFY2(relayed.size() <= IrcMessage::kMaxLine, relayed.constData());
        const QByteArray piece = IrcMessage::parse(line)->param(1);
        // Only the last piece may fall short by more than a character and a
        // blank, and none but the last may end with a blank the server would
        // strip.
        if (&line != &lines.last()) {
            // At most 5 bytes may stay unused: 4 for a character that did not fit and 1 for a
            // blank moved on to the next piece.
            QVERIFY2(relayed.size() > IrcMessage::kMaxLine - 6, "a piece was cut shorter than it had to be");
            QVERIFY(!piece.endsWith(' '));
        }
        QCOMPARE(IrcText::decode(piece).toUtf8(), piece); // valid UTF-8 on its own
        joined += QString::fromUtf8(piece);
        QCOMPARE(IrcMessage::parse(line)->param(0), target.toUtf8());
    }
    // Compares blanks too, so one dropped at a cut would show.
    QCOMPARE(joined, text);
}

// Checks the token bucket by the times at which lines reach the server. With a burst of 3 and 20
// lines a second, nine messages cannot all arrive within less than six refills.
void TestIrcConnection::pacesWrites()
{
    FakeIrcServer server;
    IrcSettings s = settingsFor(server.port());
    s.burst = 3;
    s.linesPerSecond = 20;
    IrcConnection link(s);
    QSignalSpy up(&link, &IrcConnection::linkUp);
    link.start();
    QVERIFY(up.wait(kWaitMs));
    QList<qint64> arrivals;
    // Takes the time when a line arrives, not when the test gets round to looking, and leaves the
    // login's lines out.
    connect(&server, &FakeIrcServer::lineReceived, this, [&](int, const QByteArray &line) {
        if (line.startsWith("PRIVMSG "))
            arrivals.append(server.clock());
    });
    for (int i = 0; i < 9; ++i)
        QVERIFY(link.sendMessage(u"#pigs"_qs, QString::number(i)));
    QTRY_COMPARE_WITH_TIMEOUT(arrivals.size(), 9, kWaitMs);
    QCOMPARE(privmsgTexts(server, 0), (QByteArrayList{"0", "1", "2", "3", "4", "5", "6", "7", "8"}));
    // The burst goes at once; the six after it wait 50 ms each. Only the lower
    // bound is certain on a busy machine.
    const qint64 span = arrivals.last() - arrivals.first();
    // Six waits of 50 ms make 300, and 20 ms are allowed for timers that fire early, so the span
    // must be at least 280 ms.
    QVERIFY2(span >= 6 * 50 - 20, qPrintable(QString::number(span)));
}

// The first half measures the waits between attempts from the server's side. The second shows that
// reconnectNow() tries again without sitting out the wait.
void TestIrcConnection::backoffGrowsAndReconnectNowSkipsIt()
{
    FakeIrcServer server;
    // A refused connection is still listed in clients() with the time it was accepted, which is
    // what the gaps below are taken from.
    server.refuseConnections = true;
    IrcSettings s = settingsFor(server.port());
    s.backoffInitialMs = 40;
    s.backoffMaxMs = 160;
    // Without jitter the waits are exact enough to compare.
    s.backoffJitter = 0;
    IrcConnection link(s);
    QSignalSpy down(&link, &IrcConnection::linkDown);
    link.start();
    QTRY_VERIFY_WITH_TIMEOUT(server.clients().size() >= 6, kWaitMs);
    // Each wait doubles the one before until backoffMaxMs holds it: 40, 80, 160, and then 160
    // again instead of 320.
    const qint64 least[] = {40, 80, 160, 160, 160};
    for (int i = 0; i < 5; ++i) {
        // A gap also holds the time for connecting and being refused, so it can be longer than the
        // wait; that is why there is a lower bound alone. For the first gap it is 40 * 9 / 10 = 36
        // ms.
        const qint64 gap = server.clients().at(i + 1).acceptedMs - server.clients().at(i).acceptedMs;
        // Timers may fire a little early.
        QVERIFY2(gap >= least[i] * 9 / 10, qPrintable(QStringLiteral("gap %1: %2 ms").arg(i).arg(gap)));
    }
    // The sixth connection has been accepted but may not have been reported as down yet, so five
    // drops are certain.
    QVERIFY(down.size() >= 5);

    // A long wait ahead, cut short.
    IrcSettings patient = settingsFor(server.port());
    patient.backoffInitialMs = 60000;
    IrcConnection later(patient);
    QSignalSpy laterDown(&later, &IrcConnection::linkDown);
    later.start();
    QVERIFY(laterDown.wait(kWaitMs));
    // The server must take connections again before reconnectNow() makes its attempt.
    server.refuseConnections = false;
    QSignalSpy up(&later, &IrcConnection::linkUp);
    later.reconnectNow();
    QVERIFY(up.wait(kWaitMs));
}

void TestIrcConnection::rejoinsAfterAKick_data()
{
    QTest::addColumn<bool>("answered");
    QTest::newRow("the channel lets it back") << true;
    // A JOIN left unanswered ends like a login that never finishes.
    QTest::newRow("the channel never answers") << false;
}

// Being kicked ends the link in the sense of linkDown, yet the connection stays, and the link
// sends a new JOIN over it. If that JOIN is answered, the one connection serves on; if not, the
// login timer ends it and a second connection is made.
void TestIrcConnection::rejoinsAfterAKick()
{
    QFETCH(bool, answered);
    FakeIrcServer server;
    int joins = 0;
    server.setScript([&](FakeIrcServer &, int client, const QByteArray &line) {
        // The order of the conditions matters: joins goes up just for a JOIN on the first
        // connection. The second such JOIN is swallowed when the row wants silence; the others go
        // on to the fake server, which lets the client in.
        return line.startsWith("JOIN ") && client == 0 && ++joins == 2 && !answered;
    });
    IrcSettings s = settingsFor(server.port());
    // The unanswered JOIN ends when the login timer does; the first login
    // must still finish within it.
    s.loginTimeoutMs = answered ? kWaitMs : 1000;
    IrcConnection link(s);
    QSignalSpy up(&link, &IrcConnection::linkUp);
    QSignalSpy down(&link, &IrcConnection::linkDown);
    QSignalSpy kicked(&link, &IrcConnection::memberKicked);
    QSignalSpy left(&link, &IrcConnection::memberLeft);
    link.start();
    QVERIFY(up.wait(kWaitMs));
    server.send(0, ":op!o@h KICK #pigs hoster :go away");
    QVERIFY(down.wait(kWaitMs));
    QCOMPARE(down.at(0).at(0).toString(), u"kicked from #pigs by op: go away"_qs);
    QCOMPARE(kicked.size(), 1);
    // The one kicked has left, not the one who kicked.
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.at(0).at(0).toString(), u"hoster"_qs);
    // Accepted while the link is out of the channel; the text must be held until it is back in.
    QVERIFY(link.sendMessage(u"#pigs"_qs, u"back"_qs));
    QTRY_COMPARE_WITH_TIMEOUT(up.size(), 2, kWaitMs);
    // Both JOINs went over the first connection, whichever way the second was received.
    QCOMPARE(server.received(0, "JOIN").size(), 2);
    // The connection that must carry the held message: number 0 if the channel let the link back
    // in, number 1 if it took a reconnect.
    const int last = answered ? 0 : 1;
    QCOMPARE(server.clients().size(), last + 1);
    QTRY_COMPARE_WITH_TIMEOUT(privmsgTexts(server, last), QByteArrayList{"back"}, kWaitMs);
}

void TestIrcConnection::nickCollisionOnARealServer_data()
{
    QTest::addColumn<bool>("holderInChannel");
    QTest::addColumn<bool>("serverRestarts");
    // In the channel, the holder's QUIT frees the nick; elsewhere, the link
    // asks for it again from time to time; a restart that the holder does
    // not come back to frees it for the next login.
    QTest::newRow("holder in the channel") << true << false;
    QTest::newRow("holder elsewhere") << false << false;
    QTest::newRow("holder gone with the server") << false << true;
}

// Another client holds the wanted nick on a real server, so the link starts as "hoster_".
// Depending on the row the nick comes free in a different way, and each time the link must end up
// as "hoster" and still be up.
void TestIrcConnection::nickCollisionOnARealServer()
{
    QFETCH(bool, holderInChannel);
    QFETCH(bool, serverRestarts);
    NgircdServer server;
    QString why;
    QVERIFY2(server.start(&why), qPrintable(why));
    RawIrcClient holder;
    // The holder has to be logged in before the link starts, or the link would get the nick
    // itself.
    QVERIFY(holder.connectAndJoin(server.port(), "hoster", holderInChannel ? "#pigs" : "#other"));

    IrcSettings s = settingsFor(server.port());
    // The keepalive also sets how often the link asks for its wanted nick. Just the holder
    // elsewhere needs that, so the other rows keep it at 60 s, beyond the wait below, and show
    // that the QUIT they see or the new login is what brings the nick back.
    s.keepaliveMs = holderInChannel || serverRestarts ? 60000 : 200;
    IrcConnection link(s);
    QSignalSpy up(&link, &IrcConnection::linkUp);
    QSignalSpy renamed(&link, &IrcConnection::ownNickChanged);
    link.start();
    QVERIFY(up.wait(kWaitMs));
    QCOMPARE(link.nick(), u"hoster_"_qs);

    if (serverRestarts) {
        // Attached before the kill, so the drop cannot be missed.
        QSignalSpy down(&link, &IrcConnection::linkDown);
        server.kill();
        QVERIFY(down.wait(kWaitMs));
        // The link goes back to the port it was given, so the second start has to serve the same
        // one.
        QVERIFY2(server.start(&why), qPrintable(why));
        QTRY_COMPARE_WITH_TIMEOUT(up.size(), 2, kWaitMs);
    } else {
        holder.quit();
    }
    QTRY_COMPARE_WITH_TIMEOUT(link.nick(), u"hoster"_qs, kWaitMs);
    QCOMPARE(renamed.last().at(0).toString(), u"hoster"_qs);
    QVERIFY(link.isUp());
}

void TestIrcConnection::tlsAgainstAPlainPort_data()
{
    QTest::addColumn<int>("plainServer"); // 0 greets at once, 1 answers the client's hello and closes, 2 says nothing
    QTest::addColumn<QString>("reason");
    QTest::newRow("greets at once") << 0 << u"does not speak TLS on this port ("_qs;
    QTest::newRow("answers the hello and closes") << 1 << QString();
    QTest::newRow("says nothing") << 2 << u"did not start TLS within 0.5 s"_qs;
}

// Points a TLS link at a server that speaks plain text. Whatever that server does, the link must
// say which server it means and end with the advice about the port, and not pass on a bare
// handshake error.
void TestIrcConnection::tlsAgainstAPlainPort()
{
    QFETCH(int, plainServer);
    QFETCH(QString, reason);
    QVERIFY2(QSslSocket::supportsSsl(), "Qt has no TLS backend");
    QTcpServer plain;
    // Port 0 lets the system pick a free port, which serverPort() then tells.
    QVERIFY(plain.listen(QHostAddress::LocalHost, 0));
    connect(&plain, &QTcpServer::newConnection, this, [&] {
        QTcpSocket *s = plain.nextPendingConnection();
        // Sent before the client has said anything, so the first bytes that the handshake sees are
        // text, not a TLS record.
        if (plainServer == 0)
            s->write(":plain.test NOTICE * :*** Looking up your hostname...\r\n");
        // The socket is the context object, so the connection ends with it. plainServer is copied,
        // as this inner lambda can run after the outer one has returned.
        connect(s, &QTcpSocket::readyRead, s, [s, plainServer] {
            s->readAll();
            if (plainServer == 1) {
                s->write("ERROR :Closing link: (unknown@127.0.0.1) [Unknown command]\r\n");
                s->disconnectFromHost();
            }
        });
    });
    IrcSettings s = settingsFor(plain.serverPort());
    s.tls = true;
    // The silent server leaves it to the login timer to end the attempt, and the 500 ms come back
    // in the reason as "0.5 s". Elsewhere the timer is kept out of the way of the server's answer.
    s.loginTimeoutMs = plainServer == 2 ? 500 : kWaitMs;
    IrcConnection link(s);
    QSignalSpy down(&link, &IrcConnection::linkDown);
    link.start();
    QVERIFY(down.wait(kWaitMs));
    const QString why = down.at(0).at(0).toString();
    QVERIFY2(why.startsWith(u"the server at 127.0.0.1:" % QString::number(plain.serverPort()) % u' '), qPrintable(why));
    QVERIFY2(why.contains(reason), qPrintable(why));
    QVERIFY2(why.endsWith(u": give the server's TLS port (often 6697), or leave out --tls if it has none"),
             qPrintable(why));
}

// The reverse mistake: a plain link to a TLS port. The link has to recognise TLS in what comes
// back and name the option that is missing.
void TestIrcConnection::plainAgainstATlsPort()
{
    QVERIFY2(QSslSocket::supportsSsl(), "Qt has no TLS backend");
    NgircdServer server({QByteArray(), true});
    QString why;
    QVERIFY2(server.start(&why), qPrintable(why));
    IrcConnection link(settingsFor(server.tlsPort()));
    QSignalSpy down(&link, &IrcConnection::linkDown);
    link.start();
    QVERIFY(down.wait(kWaitMs));
    // ngircd answers the plain NICK with a TLS alert.
    QCOMPARE(down.at(0).at(0).toString(),
             u"the server at 127.0.0.1:" % QString::number(server.tlsPort()) % u" speaks TLS on this port: add --tls");
}

void TestIrcConnection::tls_data()
{
    QTest::addColumn<bool>("trustTestAuthority");
    QTest::newRow("certificate of a trusted authority") << true;
    QTest::newRow("certificate of an unknown authority") << false;
}

// The same server with the same certificate in both rows; the sole difference is whether the link
// is given the authority that signed it. Without that authority the link must not come up, and the
// reason must blame the certificate.
void TestIrcConnection::tls()
{
    QFETCH(bool, trustTestAuthority);
    QVERIFY2(QSslSocket::supportsSsl(), "Qt has no TLS backend");
    NgircdServer server({QByteArray(), true});
    QString why;
    QVERIFY2(server.start(&why), qPrintable(why));
    IrcSettings s = settingsFor(server.tlsPort());
    s.tls = true;
    if (trustTestAuthority)
        s.extraCaCertificates = QSslCertificate::fromPath(server.caFile());
    // fromPath() gives an empty list when it finds no certificate. Checked here, a wrong path
    // fails at once instead of showing up later as a refused handshake.
    QCOMPARE(s.extraCaCertificates.isEmpty(), !trustTestAuthority);
    IrcConnection link(s);
    QSignalSpy up(&link, &IrcConnection::linkUp);
    QSignalSpy down(&link, &IrcConnection::linkDown);
    link.start();
    if (trustTestAuthority) {
        QVERIFY2(up.wait(kWaitMs), down.isEmpty() ? "" : qPrintable(down.at(0).at(0).toString()));
        return;
    }
    QVERIFY(down.wait(kWaitMs));
    const QString reason = down.at(0).at(0).toString();
    QVERIFY2(reason.startsWith(u"the TLS certificate of 127.0.0.1:" % QString::number(server.tlsPort())
                               % u" cannot be trusted: "),
             qPrintable(reason));
    QCOMPARE(up.size(), 0);
}

void TestIrcConnection::quirksAtTheFirstLogin_data()
{
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QByteArray>("answer"); // the server's answer to USER
    QTest::addColumn<QString>("expected");  // part of the reason
    QTest::addColumn<QString>("absent");    // what the reason must not say
    QTest::addColumn<bool>("throttled");

    // In the rows that use it, a missing password is not the cause, so the advice to set one would
    // send the user the wrong way.
    const QString hint = u"HOGTUMBLE_IRC_PASSWORD"_qs;
    QTest::newRow("ircd-hybrid's throttle")
        << u"hoster"_qs
        << QByteArray("ERROR :Closing Link: 127.0.0.1 (Your host is trying to (re)connect too fast -- throttled)")
        << u"refused the login: Closing Link: 127.0.0.1 (Your host is trying to (re)connect too fast -- throttled)"_qs
        << hint << true;
    QTest::newRow("InspIRCd's limit of connections")
        << u"hoster"_qs
        << QByteArray("ERROR :Closing link: (hogtumble@127.0.0.1) [No more connections allowed from your host via "
                      "this connect class (local)]")
        << u"No more connections allowed from your host"_qs << hint << true;
    QTest::newRow("an ERROR that speaks of no password")
        << u"hoster"_qs << QByteArray("ERROR :Closing link: (hogtumble@127.0.0.1) [K-Lined: go away]")
        << u"refused the login: Closing link: (hogtumble@127.0.0.1) [K-Lined: go away]"_qs << hint << false;
    QTest::newRow("437 is not a taken nick")
        << u"hoster"_qs << QByteArray(":fake.test 437 * hoster :Nick/channel is temporarily unavailable")
        << u"holds the nick \"hoster\" for now: Nick/channel is temporarily unavailable"_qs << u"taken"_qs << false;
    // ircd-hybrid cuts a nick to its NICKLEN and welcomes what is left.
    QTest::newRow("the nick cut short")
        << u"averyverylongnickname"_qs << QByteArray(":fake.test 001 averyverylongni :Welcome averyverylongni")
        << u"cut the nick \"averyverylongnickname\" to \"averyverylongni\": its nicks are at most 15 characters"_qs
        << hint << false;
}

// With nickMustBeFree set, a first login that does not get exactly the wanted nick has to fail
// with a clear reason. Compare nickFallback(), where the same 437 makes the link try another nick.
void TestIrcConnection::quirksAtTheFirstLogin()
{
    QFETCH(QString, nick);
    QFETCH(QByteArray, answer);
    QFETCH(QString, expected);
    QFETCH(QString, absent);
    QFETCH(bool, throttled);
    FakeIrcServer server;
    server.setScript([&](FakeIrcServer &srv, int client, const QByteArray &line) {
        if (line.startsWith("USER ")) {
            srv.send(client, answer);
            // After an ERROR the server hangs up. In the other rows the connection stays open, so
            // the link itself has to end the attempt.
            if (answer.startsWith("ERROR"))
                srv.close(client);
            return true;
        }
        return line.startsWith("NICK ");
    });
    IrcSettings s = settingsFor(server.port(), nick);
    s.nickMustBeFree = true;
    IrcConnection link(s);
    QSignalSpy down(&link, &IrcConnection::linkDown);
    QSignalSpy up(&link, &IrcConnection::linkUp);
    link.start();
    QVERIFY(down.wait(kWaitMs));
    const QString reason = down.at(0).at(0).toString();
    QVERIFY2(reason.contains(expected), qPrintable(reason));
    QVERIFY2(!reason.contains(absent), qPrintable(reason));
    QCOMPARE(link.throttled(), throttled);
    QVERIFY(up.isEmpty());
    // The login was given up before the channel saw anything of it.
    QVERIFY(server.received(0, "JOIN").isEmpty());
}

// The first server gives the full nick and the one after the drop cuts it. By then the link is in
// use, so it goes on with the short nick and explains this in its note, where a first login would
// have failed.
void TestIrcConnection::cutNickAfterAReconnect()
{
    FakeIrcServer server;
    // The second server of the network cuts nicks to 15 characters.
    server.setScript(FakeIrcServer::cutsNickAfterAReconnect("averyverylongni"));
    IrcSettings s = settingsFor(server.port(), u"averyverylongnickname"_qs);
    s.nickMustBeFree = true;
    s.keepaliveMs = 200; // the interval of the tries to take the wanted nick back
    IrcConnection link(s);
    QSignalSpy up(&link, &IrcConnection::linkUp);
    QSignalSpy renamed(&link, &IrcConnection::ownNickChanged);
    link.start();
    QVERIFY(up.wait(kWaitMs));
    server.close(0);
    // wait() looks for an emission after the call, so this is the second linkUp, not the one
    // already recorded.
    QVERIFY(up.wait(kWaitMs));
    QCOMPARE(link.nick(), u"averyverylongni"_qs);
    QCOMPARE(renamed.size(), 1);
    QCOMPARE(link.note(),
             u"hosting as averyverylongni: the server cuts averyverylongnickname to 15 characters, so "
             u"the players' cards must send to averyverylongni"_qs);
    // A nick the server cuts is not asked for again: three keepalives go
    // by, each after as long as a try to take the wanted nick back.
    QTRY_VERIFY_WITH_TIMEOUT(server.received(1, "PING").size() >= 3, kWaitMs);
    // The one NICK on this connection is the login's own.
    QCOMPARE(server.received(1, "NICK"), QByteArrayList{"NICK averyverylongnickname"});
}

// The host's registered nick, taken meanwhile by someone who did not log in:
// the services rename them and hold the nick, and a NICK gets 432 (as
// InspIRCd's svshold says it) until its owner releases it.
void TestIrcConnection::nickHeldByServicesAfterAReconnect_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::newRow("logged in to the account") << true;
    QTest::newRow("no account") << false;
}

// After a drop the link finds its nick taken and goes on as "hoster_". The fake server plays the
// services as well: it refuses the nick until a RELEASE arrives. Just the row with an account may
// send one and get the nick back; the other keeps the fallback, and its note must change from a
// nick held by someone else to one held by the server.
void TestIrcConnection::nickHeldByServicesAfterAReconnect()
{
    QFETCH(bool, loggedIn);
    FakeIrcServer server;
    bool held = true;
    const FakeIrcServer::Script login =
        loggedIn ? FakeIrcServer::logsInWithSasl([](int) { return true; }) : FakeIrcServer::Script();
    server.setScript([&](FakeIrcServer &srv, int client, const QByteArray &line) {
        // The first connection is left alone and gets its nick. From the second on, NICK hoster is
        // answered by state: 433 before the welcome, 432 while the nick is held, and the rename
        // once it is released.
        if (client >= 1 && line == "NICK hoster") {
            if (!srv.clients().at(client).welcomed)
                srv.send(client, ":fake.test 433 * hoster :Nickname is already in use");
            else if (held)
                srv.send(client, ":fake.test 432 hoster_ hoster :Services reserved nickname: Registered nickname.");
            else
                srv.send(client, ":hoster_!~hogtumble@127.0.0.1 NICK :hoster");
            return true;
        }
        if (line == "PRIVMSG NickServ :RELEASE hoster") {
            // Cleared before the notice goes out, so a NICK sent in answer to it already finds the
            // nick free.
            held = false;
            srv.send(client, ":NickServ!NickServ@services.test NOTICE hoster_ :hoster has been released.");
            return true;
        }
        // In a 302 reply the "+" after "=" means that the user is not marked away. What follows
        // it, raw@elsewhere, is what the note shows.
        if (client >= 1 && line.startsWith("USERHOST ")) {
            srv.send(client, ":fake.test 302 hoster_ :hoster=+raw@elsewhere");
            return true;
        }
        return login && login(srv, client, line);
    });
    // keepaliveMs stays at 60 s, beyond each wait here, so the new try for the nick has to come
    // from seeing the holder renamed, not from the periodic one.
    IrcSettings s = settingsFor(server.port());
    s.nickMustBeFree = true;
    s.releaseWaitMs = 0;
    if (loggedIn) {
        s.saslAccount = u"hoster"_qs;
        s.saslPassword = "hunter2";
    }
    IrcConnection link(s);
    QSignalSpy up(&link, &IrcConnection::linkUp);
    link.start();
    QVERIFY(up.wait(kWaitMs));
    server.close(0);
    QVERIFY(up.wait(kWaitMs));
    QCOMPARE(link.nick(), u"hoster_"_qs);
    QTRY_COMPARE_WITH_TIMEOUT(
        link.note(),
        u"hosting as hoster_: hoster is held by someone else (raw@elsewhere), and the players' cards send to them"_qs,
        kWaitMs);

    // The services rename the holder, who logged in to nothing.
    server.send(1, ":hoster!raw@elsewhere NICK :Guest4711");
    if (loggedIn) {
        QTRY_COMPARE_WITH_TIMEOUT(link.nick(), u"hoster"_qs, kWaitMs);
        QCOMPARE(link.note(), QString());
        // Exactly one PRIVMSG: the services are asked once, and nothing else was sent.
        QCOMPARE(server.received(1, "PRIVMSG"), QByteArrayList{"PRIVMSG NickServ :RELEASE hoster"});
        return;
    }
    // Nobody holds it, and the cards' ESPs go nowhere: the note says so,
    // not that someone else has it.
    QTRY_COMPARE_WITH_TIMEOUT(link.note(),
                              u"hosting as hoster_: the server holds hoster for now (Services reserved nickname: "
                              u"Registered nickname.), and the players' cards reach nobody"_qs,
                              kWaitMs);
    QCOMPARE(link.nick(), u"hoster_"_qs);
    // A link of no account asks nobody to release another's nick.
    QVERIFY(server.received(1, "PRIVMSG").isEmpty());
}

void TestIrcConnection::isupportTokens_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("mapping");
    QTest::newRow("with its text") << QByteArray(":fake.test 005 hoster CHANTYPES=# CASEMAPPING=ascii :are supported")
                                   << int(IrcText::CaseMapping::Ascii);
    QTest::newRow("without text: the last token counts")
        << QByteArray(":fake.test 005 hoster CHANTYPES=# CASEMAPPING=ascii") << int(IrcText::CaseMapping::Ascii);
    QTest::newRow("the mapping alone, as the last token")
        << QByteArray(":fake.test 005 hoster CASEMAPPING=strict-rfc1459") << int(IrcText::CaseMapping::StrictRfc1459);
    // The colon makes the last parameter free text, although it has the form of a token. The
    // mapping therefore stays at the default, Rfc1459.
    QTest::newRow("a text that looks like a token is a text")
        << QByteArray(":fake.test 005 hoster CHANTYPES=# :CASEMAPPING=ascii is supported")
        << int(IrcText::CaseMapping::Rfc1459);
}

// Sends one 005 line to a link that is up and reads back the case mapping it has taken on. The
// enum travels as an int, so the column needs no type registered with Qt.
void TestIrcConnection::isupportTokens()
{
    QFETCH(QByteArray, line);
    QFETCH(int, mapping);
    FakeIrcServer server;
    IrcConnection link(settingsFor(server.port()));
    QSignalSpy up(&link, &IrcConnection::linkUp);
    QSignalSpy lines(&link, &IrcConnection::lineReceived);
    link.start();
    QVERIFY(up.wait(kWaitMs));
    server.send(0, line);
    // Waits for the very line that was sent, as spied lines from the login may still come in
    // before it.
    QTRY_VERIFY_WITH_TIMEOUT(!lines.isEmpty() && lines.last().at(0).toByteArray() == line, kWaitMs);
    QCOMPARE(int(link.caseMapping()), mapping);
}

// Puts a hand-set clock and a fixed list of draws in the place of time and chance, so the waits
// can be compared exactly and a minute passes at once. It goes from refused connections, through a
// link that is thrown out straight after its join, to one that counts as stable.
void TestIrcConnection::backoffHasJitterAndResetsAfterAStableLink()
{
    FakeIrcServer server;
    server.refuseConnections = true;
    IrcSettings s = settingsFor(server.port());
    s.backoffInitialMs = 1000;
    s.backoffMaxMs = 8000;
    s.backoffJitter = 0.5;
    s.stableUpMs = 60000;
    IrcConnection link(s);
    qint64 now = 0;
    // A wait is its full length times (1 - jitter * draw). With jitter 0.5 the full 1000, 2000,
    // 4000, 8000 and 8000 become 1000, then 2000 * 0.5 = 1000, then 4000 * 0.75 = 3000, then 8000
    // twice.
    QList<double> draws = {0.0, 1.0, 0.5, 0.0, 0.0, 0.0, 0.0, 0.0};
    link.setClock([&now] { return now; });
    link.setRandom([&draws] { return draws.isEmpty() ? 0.0 : draws.takeFirst(); });
    QSignalSpy down(&link, &IrcConnection::linkDown);
    QSignalSpy up(&link, &IrcConnection::linkUp);
    // Each wait is cut short; what counts is how long it would have been.
    QList<int> waits;
    // Waits for one more drop than there were at the call, then notes the wait that the link has
    // just chosen. It has to be called before the event loop can bring that drop, or it would wait
    // for the one after.
    auto nextDrop = [&] {
        const qsizetype before = down.size();
        if (!QTest::qWaitFor([&] { return down.size() > before; }, kWaitMs))
            return false;
        waits.append(link.reconnectDelayMs());
        return true;
    };
    link.start();
    for (int i = 0; i < 5; ++i) {
        QVERIFY(nextDrop());
        // Cuts the wait short but must not start the doubling anew, as the growing numbers below
        // show.
        link.reconnectNow();
    }
    // Doubled each time up to the bound; the jitter takes up to half off.
    QCOMPARE(waits, (QList<int>{1000, 1000, 3000, 8000, 8000}));

    // Thrown out right after the join, as a ban does: no fresh start.
    server.refuseConnections = false;
    server.setScript([&](FakeIrcServer &srv, int client, const QByteArray &line) {
        if (line.startsWith("JOIN ")) {
            srv.send(client, ':' + srv.clients().at(client).nick + "!u@h JOIN :#pigs");
            srv.send(client, "ERROR :Closing link: banned");
            srv.close(client);
            return true;
        }
        return false;
    });
    QVERIFY(nextDrop());
    // The clock has not moved, so the link was up for 0 of the 60000 ms it needs to count as
    // stable, and the wait stays at its bound.
    QCOMPARE(waits.last(), 8000);
    QVERIFY(!up.isEmpty());

    // A link that stayed up a minute starts the waits anew.
    server.setScript({});
    link.reconnectNow();
    QTRY_VERIFY_WITH_TIMEOUT(link.isUp(), kWaitMs);
    // Moved after the link is up and before it is closed, so the link measures exactly stableUpMs;
    // reaching the value is enough.
    now += 60000;
    // The newest connection is the live one; the numbers before it belong to closed ones.
    server.close(server.clients().size() - 1);
    QVERIFY(nextDrop());
    QCOMPARE(waits.last(), 1000);
}

void TestIrcConnection::sasl_data()
{
    QTest::addColumn<bool>("external");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("offer");   // the server's CAP LS; empty for a server without CAP
    QTest::addColumn<QByteArray>("outcome"); // its numeric after the client's message
    QTest::addColumn<QString>("expected");   // part of the reason; empty when the login succeeds

    const QByteArray offer = ":fake.test CAP * LS :message-tags sasl=PLAIN,EXTERNAL account-tag";
    // Two replies in one value, which the script splits at the line feed: 900 names the account,
    // and 903 says that the login is done.
    const QByteArray success = ":fake.test 900 hoster hoster!u@h sty :You are now logged in as sty\r\n"
                               ":fake.test 903 hoster :SASL authentication successful";
    QTest::newRow("PLAIN") << false << QByteArray("hunter2") << offer << success << QString();
    // 300 bytes make 408 of base64: two lines.
    QTest::newRow("PLAIN, a long password") << false << QByteArray(300, 'p') << offer << success << QString();
    // 292 bytes and the two names make 400 of base64: a "+" ends it.
    QTest::newRow("PLAIN, a whole chunk") << false << QByteArray(292, 'p') << offer << success << QString();
    QTest::newRow("EXTERNAL") << true << QByteArray() << offer << success << QString();
    QTest::newRow("refused") << false << QByteArray("wrong") << offer
                             << QByteArray(":fake.test 904 hoster :SASL authentication failed")
                             << u"refused the login to the account \"sty\" (SASL PLAIN): SASL authentication failed"_qs;
    QTest::newRow("no SASL offered") << false << QByteArray("hunter2")
                                     << QByteArray(":fake.test CAP * LS :message-tags") << QByteArray()
                                     << u"offers no SASL login, so this client cannot log in to the account \"sty\""_qs;
    // Without CAP the fake server goes through its ordinary login, so it is the link that has to
    // refuse to go on without the account.
    QTest::newRow("no CAP at all") << false << QByteArray("hunter2") << QByteArray() << QByteArray()
                                   << u"offers no SASL login"_qs;
}

// Plays the server's side of a SASL login, gathers the base64 the client sends and checks how it
// was split. "sty", a NUL, "sty" and a NUL are 8 bytes before the password. With 300 more that is
// 308 bytes or 412 of base64, sent as 400 and 12; with 292 it is 300 bytes or exactly 400, which
// needs a closing "+".
void TestIrcConnection::sasl()
{
    QFETCH(bool, external);
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, offer);
    QFETCH(QByteArray, outcome);
    QFETCH(QString, expected);
    FakeIrcServer server;
    QByteArray payload;
    QByteArray nick;
    server.setScript([&](FakeIrcServer &srv, int client, const QByteArray &line) {
        if (line.startsWith("CAP ")) {
            if (offer.isEmpty()) {
                srv.send(client, ":fake.test 421 * CAP :Unknown command");
            } else if (line == "CAP LS 302") {
                srv.send(client, offer);
            } else if (line.startsWith("CAP REQ ")) {
                // Grants whatever the client asks for, so each row's outcome depends on the offer
                // and the numerics alone.
                srv.send(client, ":fake.test CAP * ACK :" + IrcMessage::parse(line)->param(1));
            } else if (line == "CAP END") {
                srv.welcome(client, nick);
            }
            return true;
        }
        if (line.startsWith("AUTHENTICATE ")) {
            const QByteArray arg = line.mid(13);
            // The first AUTHENTICATE names the mechanism; the "+" sent back invites the client to
            // send its message.
            if (arg == "PLAIN" || arg == "EXTERNAL") {
                srv.send(client, "AUTHENTICATE +");
                return true;
            }
            if (arg != "+")
                payload += arg;
            // A line of 400 means that more follows, and a shorter one ends the message. A bare
            // "+" has length 1, so it ends one too, and just then does the outcome go out.
            if (arg.size() < 400) {
                for (const QByteArray &l : outcome.split('\n'))
                    srv.send(client, l.trimmed());
            }
            return true;
        }
        // A server that knows CAP holds the login until CAP END.
        if (line.startsWith("NICK ") && !offer.isEmpty()) {
            // Kept for the welcome, which has to address the client by its nick but comes later,
            // at CAP END.
            nick = line.mid(5);
            return true;
        }
        return line.startsWith("USER ") && !offer.isEmpty();
    });
    IrcSettings s = settingsFor(server.port());
    s.saslAccount = u"sty"_qs;
    s.saslPassword = password;
    s.saslExternal = external;
    IrcConnection link(s);
    QSignalSpy up(&link, &IrcConnection::linkUp);
    QSignalSpy down(&link, &IrcConnection::linkDown);
    link.start();
    if (expected.isEmpty()) {
        QVERIFY2(up.wait(kWaitMs), qPrintable(down.isEmpty() ? QString() : down.at(0).at(0).toString()));
        QCOMPARE(link.account(), u"sty"_qs);
        // The length of 8 is given because the literal contains NULs, at which the constructor
        // would otherwise stop.
        QCOMPARE(QByteArray::fromBase64(payload),
                 external ? QByteArray() : QByteArray(QByteArray("sty\0sty\0", 8) + password));
        const QByteArrayList auth = server.received(0, "AUTHENTICATE");
        QCOMPARE(auth.first(), external ? QByteArray("AUTHENTICATE EXTERNAL") : QByteArray("AUTHENTICATE PLAIN"));
        // Every line at most 400 of base64; the last one shorter, a "+"
        // after a message of whole lines.
        for (qsizetype i = 1; i < auth.size(); ++i)
            QVERIFY(auth.at(i).size() - 13 <= 400);
        QVERIFY(auth.last().size() - 13 < 400);
        if (password.size() == 292)
            QCOMPARE(auth.last(), QByteArray("AUTHENTICATE +"));
        // The negotiation ends after the login, and the welcome comes after it.
        const QByteArrayList caps = server.received(0, "CAP");
        QCOMPARE(caps.last(), QByteArray("CAP END"));
        link.stop();
        return;
    }
    // A refused account will hardly be accepted a moment later, so the wait that follows is
    // checked as well. An ordinary first wait here is at most 50 ms, while the bound below is 400
    // / 2 = 200, so the two cannot be confused.
    QVERIFY(down.wait(kWaitMs));
    const QString reason = down.at(0).at(0).toString();
    QVERIFY2(reason.contains(expected), qPrintable(reason));
    QVERIFY(up.isEmpty());
    QVERIFY(server.received(0, "JOIN").isEmpty());
    if (!password.isEmpty())
        QVERIFY(!reason.contains(QString::fromUtf8(password)));
    // A refused login waits the longest wait before it is tried again.
    if (!outcome.isEmpty())
        QVERIFY2(link.reconnectDelayMs() >= s.backoffMaxMs / 2, qPrintable(QString::number(link.reconnectDelayMs())));
}

void TestIrcConnection::accounts_data()
{
    QTest::addColumn<QByteArrayList>("lines"); // after the join
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("account"); // "?" for not known

    QTest::newRow("extended-join") << QByteArrayList{":amy!a@h JOIN #pigs amyacct :Amy"} << u"amy"_qs << u"amyacct"_qs;
    // The "*" says that amy has no account. That is something known, so an empty name is expected,
    // unlike the "?" of a nick about which nothing was learned.
    QTest::newRow("extended-join, no account")
        << QByteArrayList{":amy!a@h JOIN #pigs * :Amy"} << u"amy"_qs << QString();
    QTest::newRow("account-notify") << QByteArrayList{":amy!a@h JOIN #pigs * :Amy", ":amy!a@h ACCOUNT amyacct"}
                                    << u"amy"_qs << u"amyacct"_qs;
    QTest::newRow("logged out") << QByteArrayList{":amy!a@h JOIN #pigs amyacct :Amy", ":amy!a@h ACCOUNT *"} << u"amy"_qs
                                << QString();
    // In a tag's value "\s" stands for a blank, so the account reads "amy acct".
    QTest::newRow("account-tag") << QByteArrayList{"@account=amy\\sacct :amy!a@h PRIVMSG hoster :hi"} << u"amy"_qs
                                 << u"amy acct"_qs;
    // With account-tag agreed on, a line without the tag says that its sender is logged out, and
    // this overrules the account learned at the join.
    QTest::newRow("untagged, once the server tags lines")
        << QByteArrayList{":amy!a@h JOIN #pigs amyacct :Amy", ":amy!a@h PRIVMSG hoster :hi"} << u"amy"_qs << QString();
    // Renamed to "Amy2" but looked up as "amy2": nicks are compared without regard to case.
    QTest::newRow("follows a rename") << QByteArrayList{":amy!a@h JOIN #pigs amyacct :Amy", ":amy!a@h NICK :Amy2"}
                                      << u"amy2"_qs << u"amyacct"_qs;
    QTest::newRow("forgotten at a quit") << QByteArrayList{":amy!a@h JOIN #pigs amyacct :Amy", ":amy!a@h QUIT :bye"}
                                         << u"amy"_qs << u"?"_qs;
    // The 152 in the replies is the mark from the link's own WHO. The row with 99 answers some
    // other question and must be passed over, and "0" in the place of the account means none.
    QTest::newRow("asked of those in the channel before the join")
        << QByteArrayList{":fake.test 354 hoster 152 amy amyacct", ":fake.test 354 hoster 152 bob 0",
                          ":fake.test 354 hoster 99 cat catacct"}
        << u"amy"_qs << u"amyacct"_qs;
    QTest::newRow("asked: none") << QByteArrayList{":fake.test 354 hoster 152 bob 0"} << u"bob"_qs << QString();
    QTest::newRow("another WHO's answer")
        << QByteArrayList{":fake.test 354 hoster 99 cat catacct"} << u"cat"_qs << u"?"_qs;
    // The nick ends at the "!", so an "@" before it belongs to the nick.
    QTest::newRow("nick with an @") << QByteArrayList{"@account=x :a@b!u@h PRIVMSG hoster :hi"} << u"a@b"_qs << u"x"_qs;
}

// Feeds the link lines that tell of accounts in different ways, then asks accountOf() for one
// nick. The fake server offers the capabilities and WHOX, so the link knows accounts from joins,
// tags and notices as well as from its own WHO.
void TestIrcConnection::accounts()
{
    QFETCH(QByteArrayList, lines);
    QFETCH(QString, nick);
    QFETCH(QString, account);
    FakeIrcServer server;
    server.setScript(FakeIrcServer::offersCapabilities(
        "account-notify extended-join account-tag", [](FakeIrcServer &srv, int client, const QByteArray &line) {
            if (!line.startsWith("USER "))
                return false;
            srv.welcome(client, "hoster");
            // Announces WHOX, the extended form of WHO that the link needs to ask for accounts.
            srv.send(client, ":fake.test 005 hoster WHOX :are supported by this server");
            return true;
        }));
    IrcConnection link(settingsFor(server.port()));
    QSignalSpy up(&link, &IrcConnection::linkUp);
    QSignalSpy lineSpy(&link, &IrcConnection::lineReceived);
    link.start();
    QVERIFY(up.wait(kWaitMs));
    QVERIFY(link.accountsKnown());
    // Those in the channel already are asked for.
    QTRY_COMPARE_WITH_TIMEOUT(server.received(0, "WHO"), QByteArrayList{"WHO #pigs %tna,152"}, kWaitMs);
    // Sent after the WHO has been seen, so the 354 lines in some rows arrive as answers to a
    // question already asked.
    for (const QByteArray &line : lines)
        server.send(0, line);
    QTRY_VERIFY_WITH_TIMEOUT(!lineSpy.isEmpty() && lineSpy.last().at(0).toByteArray() == lines.last(), kWaitMs);
    // No value means that the nick is not known and becomes "?"; a value that is empty means known
    // to have no account.
    const std::optional<QString> known = link.accountOf(nick);
    QCOMPARE(known.value_or(u"?"_qs), account);
}

// Makes a main() with a QCoreApplication, which gives the tests an event loop without needing a
// display.
QTEST_GUILESS_MAIN(TestIrcConnection)
#include "tst_ircconnection.moc"
