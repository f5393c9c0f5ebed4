/*
 * Runs the IRC link against a real InspIRCd server on the loopback address, sometimes through the
 * bare connection and sometimes through the whole backend. initTestCase starts one server and
 * registers three accounts on it; most tests share that server, so nothing here works unless it
 * succeeds first. The throttle test starts a server of its own, because it needs a limit on
 * connections per host. Settings are made either by the real command-line parser or directly by
 * settingsFor, depending on whether the options are part of what is tested. Outcomes are read from
 * signal spies, status lines, the transcript and the error thrown when a start is refused.
 */
#include "chatlink/transcript.h"
#include "irc/ircbackend.h"
#include "irc/ircconnection.h"
#include "support/inspircdnetwork.h"
#include "support/rawircclient.h"
#include "support/testserverfiles.h"

#include <QCommandLineParser>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "support/ircroom.h"

#include <memory>

namespace {

using IrcRoom::kWaitMs;
using IrcRoom::settingsFor;

// The refused-login test also offers this password with an account that does not exist, so that in
// that row the name alone is wrong.
const QByteArray kHostPassword = "sty-password-1";
const QByteArray kAmyPassword = "amy-password-2";

// The settings the options make, with the tests' timings.
std::optional<IrcSettings> fromArguments(const QStringList &arguments, QString *error,
                                         const QProcessEnvironment &env = QProcessEnvironment())
{
    QCommandLineParser parser;
    IrcOptions::addTo(parser, IrcSettings::Role::Host);
    // parse() takes the first entry for the program's name and skips it, so one is put in front;
    // without it the first real option would be lost. Unlike process(), it reports a bad option by
    // returning false and does not end the test program.
    if (!parser.parse(QStringList{QStringLiteral("hogtumble")} + arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    // On failure the reason is left in error, from the parser above or from fromParser here, and
    // the result is empty; callers print that text when they check the result.
    auto parsed = IrcSettings::fromParser(parser, IrcSettings::Role::Host, error, env);
    if (!parsed)
        return std::nullopt;
    // Only a source for the six timing and pacing values copied below. Everything else in the
    // result stays as the options made it, which is what the tests want to see.
    IrcSettings timed = settingsFor(parsed->port, parsed->nick);
    parsed->loginTimeoutMs = timed.loginTimeoutMs;
    parsed->pongTimeoutMs = timed.pongTimeoutMs;
    parsed->backoffInitialMs = timed.backoffInitialMs;
    parsed->backoffMaxMs = timed.backoffMaxMs;
    parsed->burst = timed.burst;
    parsed->linesPerSecond = timed.linesPerSecond;
    return parsed;
}

// The password travels in an environment built for the one call, so the environment of the test
// process is neither read nor changed. Tests that leave the argument out get an empty environment,
// not the system's.
QProcessEnvironment saslPassword(const QByteArray &password)
{
    QProcessEnvironment env;
    env.insert(QString::fromLatin1(IrcSettings::kSaslPasswordVariable), QString::fromUtf8(password));
    return env;
}

} // namespace

// The link on a network as large public ones run it: InspIRCd with Atheme's
// services, nick enforcement on, SASL, accounts on every line.
class TestIrcNetwork : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void saslPlainKeepsTheNickPastTheGrace();
    void refusedLoginNamesTheAccountAndTheReason_data();
    void refusedLoginNamesTheAccountAndTheReason();
    void saslExternalWithAClientCertificate();
    void trustedCertificates_data();
    void trustedCertificates();
    void throttledFirstLoginIsTriedAgain();
    void playersKnownByTheirAccount();

private:
    // Shared by the tests and kept between them: accounts, and whatever a test leaves connected,
    // are seen by the next one.
    std::unique_ptr<InspircdNetwork> m_network;
    // Holds the client certificate and key that later tests name by path, so it has to live as
    // long as the test object; the directory is removed with it.
    QTemporaryDir m_dir;
    QString m_clientCert;
    QString m_clientKey;
};

void TestIrcNetwork::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString why;
    // The name "client" decides the file names: the two paths set below must match it.
    QVERIFY2(TestServerFiles::makeSelfSigned(m_dir.path(), QStringLiteral("client"), QStringLiteral("hoster"), &why),
             qPrintable(why));
    m_clientCert = m_dir.filePath(QStringLiteral("client.pem"));
    m_clientKey = m_dir.filePath(QStringLiteral("client.key"));
    InspircdNetwork::Options options;
    // Accounts, SASL and nick enforcement come from the services, and the tests that use tlsPort()
    // need the TLS listener.
    options.services = true;
    options.tls = true;
    m_network = std::make_unique<InspircdNetwork>(options);
    QVERIFY2(m_network->start(&why), qPrintable(why));
    // The host's account and a decoy are enforced: NickServ renames whoever
    // holds them without logging in, five seconds after they come.
    QVERIFY2(m_network->registerAccount("hoster", kHostPassword, true, &why, m_clientCert), qPrintable(why));
    QVERIFY2(m_network->registerAccount("decoy", "decoy-password", true, &why), qPrintable(why));
    // Amy's nick is left without enforcement on purpose: playersKnownByTheirAccount lets a
    // stranger sit on it, and NickServ would otherwise rename the stranger during the test.
    QVERIFY2(m_network->registerAccount("amy", kAmyPassword, false, &why), qPrintable(why));
}

void TestIrcNetwork::saslPlainKeepsTheNickPastTheGrace()
{
    QString error;
    auto s = fromArguments({"--irc", "127.0.0.1:" + QString::number(m_network->port()), "--channel", "#pigs", "--nick",
                            "hoster", "--sasl-user", "hoster"},
                           &error, saslPassword(kHostPassword));
    QVERIFY2(s, qPrintable(error));
    s->nickMustBeFree = true;
    IrcConnection link(*s);
    // The spies are made before start(), so that the first lines and signals of the login are
    // recorded too.
    QSignalSpy up(&link, &IrcConnection::linkUp);
    QSignalSpy renamed(&link, &IrcConnection::ownNickChanged);
    QSignalSpy lines(&link, &IrcConnection::lineReceived);
    link.start();
    QVERIFY2(up.wait(kWaitMs), qPrintable(m_network->log()));
    QCOMPARE(link.account(), u"hoster"_qs);
    // The login came before the channel: the server said so before the
    // welcome.
    qsizetype loggedIn = -1;
    qsizetype welcome = -1;
    // The spy kept the received lines in order, so their indexes can stand for time. 903 is the
    // numeric for a finished SASL login and 001 the welcome; the first of each is kept.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).at(0).toByteArray();
        if (loggedIn < 0 && line.contains(" 903 "))
            loggedIn = i;
        if (welcome < 0 && line.contains(" 001 "))
            welcome = i;
    }
    // A missing line fails here as well: without a 903 the first half is false, and without a
    // welcome the index stays at -1, which nothing from 0 up is below.
    QVERIFY(loggedIn >= 0 && loggedIn < welcome);

    // A member on the decoy's enforced nick without its login is renamed
    // once the grace is over; by then the host would have been too.
    RawIrcClient decoy;
    QVERIFY(decoy.connectAndJoin(m_network->port(), "decoy", "#pigs"));
    QVERIFY(decoy.waitFor([](const QByteArray &l) { return l.startsWith(":decoy!") && l.contains(" NICK "); }, kWaitMs)
            >= 0);
    // The host came before the decoy, so its own grace has run out by now. The nick, the absence
    // of a rename and the link still being up together show that the login protected it.
    QCOMPARE(link.nick(), u"hoster"_qs);
    QVERIFY(renamed.isEmpty());
    QVERIFY(link.isUp());
    link.stop();
}

void TestIrcNetwork::refusedLoginNamesTheAccountAndTheReason_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QString>("expected");

    QTest::newRow("wrong password")
        << QStringList{"--sasl-user", "hoster"} << QByteArray("not-the-password")
        << u"refused the login to the account \"hoster\" (SASL PLAIN): SASL authentication failed"_qs;
    // The server gives the same reason in both rows, so the account's name is the part of the
    // message that tells them apart.
    QTest::newRow("no such account")
        << QStringList{"--sasl-user", "nobody"} << kHostPassword
        << u"refused the login to the account \"nobody\" (SASL PLAIN): SASL authentication failed"_qs;
}

void TestIrcNetwork::refusedLoginNamesTheAccountAndTheReason()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, password);
    QFETCH(QString, expected);
    QString error;
    auto s = fromArguments(QStringList{"--irc", "127.0.0.1:" + QString::number(m_network->port()), "--channel", "#pigs",
                                       "--nick", "hoster"}
                               + arguments,
                           &error, saslPassword(password));
    // A wrong password or account is no fault of the options: the parser must accept them, so that
    // the refusal comes from the server.
    QVERIFY2(s, qPrintable(error));
    Transcript transcript(100);
    IrcBackend backend(*s, transcript);
    QStringList told;
    backend.setStatusOutput([&told](const QString &line) { told.append(line); });
    // The server echoes a member's own JOIN back to it, so received lines are enough to show
    // whether the channel was entered.
    QSignalSpy lines(&backend.connection(), &IrcConnection::lineReceived);
    try {
        backend.InitDDE("Hogtumble", {}, {}, {});
        // QFAIL returns from the test, so the checks after the catch are reached only when InitDDE
        // has thrown.
        QFAIL("the start went on after a refused login");
    } catch (const Wadapi::InitError &e) {
        const QString reason = QString::fromStdString(e.what());
        QVERIFY2(reason.contains(expected), qPrintable(reason));
    }
    // Before the channel, and the password nowhere a person could read it.
    for (const QVariantList &line : std::as_const(lines))
        QVERIFY(!line.at(0).toByteArray().contains(" JOIN "));
    QVERIFY(!told.join(u'\n').contains(QString::fromUtf8(password)));
    QVERIFY(!transcript.bytes().contains(password));
}

void TestIrcNetwork::saslExternalWithAClientCertificate()
{
    QString error;
    auto s = fromArguments({"--irc", "127.0.0.1:" + QString::number(m_network->tlsPort()), "--tls", "--tls-ca",
                            m_network->certificateFile(), "--tls-cert", m_clientCert, "--tls-key", m_clientKey,
                            "--channel", "#pigs", "--nick", "hoster"},
                           &error);
    QVERIFY2(s, qPrintable(error));
    // No account name and no password were given, so the certificate and key options alone must
    // have chosen EXTERNAL.
    QVERIFY(s->saslExternal);
    IrcConnection link(*s);
    QSignalSpy up(&link, &IrcConnection::linkUp);
    QSignalSpy down(&link, &IrcConnection::linkDown);
    link.start();
    // If the link went down, its first reason says more than the server's log. The emptiness check
    // has to come first, as at(0) on an empty spy is not allowed.
    QVERIFY2(up.wait(kWaitMs), qPrintable(down.isEmpty() ? m_network->log() : down.at(0).at(0).toString()));
    // The options name hoster only as the nick; the login rests on the certificate registered with
    // that account in initTestCase.
    QCOMPARE(link.account(), u"hoster"_qs);
    link.stop();
}

void TestIrcNetwork::trustedCertificates_data()
{
    QTest::addColumn<QString>("how"); // "ca", "fingerprint", "wrong fingerprint", "none"
    QTest::addColumn<bool>("trusted");
    QTest::newRow("its authority given") << u"ca"_qs << true;
    QTest::newRow("its fingerprint pinned") << u"fingerprint"_qs << true;
    QTest::newRow("its fingerprint pinned, without colons, lower case") << u"bare fingerprint"_qs << true;
    QTest::newRow("another fingerprint pinned") << u"wrong fingerprint"_qs << false;
    // The value in the first column picks a branch in the test. This one matches none of them, so
    // the arguments go out without any ground for trust.
    QTest::newRow("nothing given") << u"none"_qs << false;
}

void TestIrcNetwork::trustedCertificates()
{
    QFETCH(QString, how);
    QFETCH(bool, trusted);
    const QString right = TestServerFiles::fingerprint(m_network->certificateFile());
    // Also guards the bare form below, which drops the first seven characters: "SHA256:" is
    // exactly that long.
    QVERIFY(right.startsWith(u"SHA256:"));
    QStringList arguments = {
        "--irc",   "127.0.0.1:" + QString::number(m_network->tlsPort()), "--tls", "--channel", "#pigs", "--nick",
        "trusting"};
    if (how == u"ca")
        arguments += {"--tls-ca", m_network->certificateFile()};
    else if (how == u"fingerprint")
        arguments += {"--tls-fingerprint", right};
    else if (how == u"bare fingerprint")
        arguments += {"--tls-fingerprint", right.mid(7).remove(u':').toLower()};
    else if (how == u"wrong fingerprint")
        arguments += {"--tls-fingerprint", "SHA256:" + QString(64, u'A')};
    QString error;
    auto s = fromArguments(arguments, &error);
    // Even the wrong fingerprint must get through the parser: 64 hex digits are the length of a
    // SHA-256 hash, so it is well formed and refusing it is left to the connection.
    QVERIFY2(s, qPrintable(error));
    IrcConnection link(*s);
    QSignalSpy up(&link, &IrcConnection::linkUp);
    QSignalSpy down(&link, &IrcConnection::linkDown);
    link.start();
    if (trusted) {
        QVERIFY2(up.wait(kWaitMs), qPrintable(down.isEmpty() ? QString() : down.at(0).at(0).toString()));
        link.stop();
        return;
    }
    QVERIFY(down.wait(kWaitMs));
    link.stop();
    QVERIFY(up.isEmpty());
    const QString reason = down.at(0).at(0).toString();
    // The refusal has to give the user what is needed to go on: the server's real fingerprint, in
    // a form the pinned row shows the option accepts, and the names of both options that can
    // settle the trust.
    QVERIFY2(reason.contains(u"Its fingerprint is " % right), qPrintable(reason));
    QVERIFY2(reason.contains(u"--tls-fingerprint") && reason.contains(u"--tls-ca"), qPrintable(reason));
}

void TestIrcNetwork::throttledFirstLoginIsTriedAgain()
{
    // One connection from a host at a time: a second is refused with
    // "No more connections allowed from your host", as a throttle does.
    InspircdNetwork::Options options;
    options.connectionsPerHost = 1;
    InspircdNetwork network(options);
    QString why;
    QVERIFY2(network.start(&why), qPrintable(why));
    // The server may not have seen the end of its own readiness probe yet.
    std::unique_ptr<RawIrcClient> holder;
    // Up to 20 tries with 100 ms between them. A failed client is destroyed before the next try,
    // so that it does not take the single slot itself, and the empty pointer keeps the loop going.
    for (int attempt = 0; attempt < 20 && !holder; ++attempt) {
        holder = std::make_unique<RawIrcClient>();
        if (!holder->connectAndJoin(network.port(), "holder", {}, {}, kWaitMs)) {
            holder.reset();
            QTest::qWait(100);
        }
    }
    QVERIFY(holder);

    IrcSettings s = settingsFor(network.port(), QStringLiteral("hoster"));
    Transcript transcript(100);
    IrcBackend backend(s, transcript);
    QStringList told;
    // InitDDE below does not return before the login has succeeded or been given up, so the slot
    // has to be freed from inside this callback. Resetting holder makes that happen once, however
    // many more status lines come.
    backend.setStatusOutput([&](const QString &line) {
        told.append(line);
        // The slot comes free once the console has been refused and says
        // it tries again.
        if (line.contains(u"trying again") && holder) {
            holder->quit();
            holder.reset();
        }
    });
    try {
        backend.InitDDE("Hogtumble", {}, {}, {});
    } catch (const Wadapi::InitError &e) {
        QFAIL(qPrintable(QString::fromStdString(e.what()) % u'\n' % told.join(u'\n')));
    }
    QVERIFY(backend.isUp());
    const QString said = told.join(u'\n');
    QVERIFY2(said.contains(u"No more connections allowed from your host"), qPrintable(said));
    QVERIFY2(said.contains(u"(for up to 60 s)"), qPrintable(said));
    // A full server has nothing to do with the password, so the message must not send the user
    // looking there.
    QVERIFY2(!said.contains(u"HOGTUMBLE_IRC_PASSWORD"), qPrintable(said));
    backend.KillDDE();
}

void TestIrcNetwork::playersKnownByTheirAccount()
{
    Transcript transcript(1000);
    IrcSettings hostSettings = settingsFor(m_network->port(), QStringLiteral("host"));
    IrcBackend backend(hostSettings, transcript);
    QList<QPair<QByteArray, QByteArray>> renames;
    backend.setRenameCallback([&](const QByteArray &from, const QByteArray &to) { renames.append({from, to}); });
    backend.InitDDE("Hogtumble", {}, {}, {});
    // Makes a link that logs in to amy's account under whatever nick is asked for. The nick and
    // the account vary apart, which is what the rename below depends on.
    auto player = [&](const QString &nick) {
        IrcSettings s = settingsFor(m_network->port(), nick);
        s.saslAccount = QStringLiteral("amy");
        s.saslPassword = kAmyPassword;
        return std::make_unique<IrcConnection>(s);
    };
    // Reads the transcript anew at each call, so that the waiting checks see lines that arrive
    // while they wait.
    auto esps = [&] { return QString::fromUtf8(transcript.bytes()); };

    auto amy = player(QStringLiteral("amy"));
    QSignalSpy amyUp(amy.get(), &IrcConnection::linkUp);
    amy->start();
    QVERIFY(amyUp.wait(kWaitMs));
    QVERIFY(amy->sendMessage(u"host"_qs, u"register me"_qs));
    // This first message makes amy a known player with her account; the refusal and the rename
    // further down both build on it.
    QTRY_VERIFY_WITH_TIMEOUT(esps().contains(u"ESP from amy: register me"), kWaitMs);
    // She has to leave the nick before the impostor can join with it.
    amy->stop();
    amy.reset();

    // Someone without the account on the nick she left speaks for nobody,
    // and is told why.
    RawIrcClient impostor;
    QVERIFY(impostor.connectAndJoin(m_network->port(), "amy", "#pigs"));
    impostor.send("PRIVMSG host :ROLL");
    QVERIFY(impostor.waitFor([](const QByteArray &l) { return l.startsWith(":host!") && l.contains("account amy"); },
                             kWaitMs)
            >= 0);
    // The host's notice has already arrived, so the impostor's line has been dealt with: its
    // absence means it was refused, not that it is still on its way.
    QVERIFY(!esps().contains(u"ESP from amy: ROLL"));
    QVERIFY(renames.isEmpty());

    // Back under another nick, logged in to the same account: the same
    // player, renamed, before anything is read from the new nick.
    auto back = player(QStringLiteral("amy_phone"));
    QSignalSpy backUp(back.get(), &IrcConnection::linkUp);
    back->start();
    QVERIFY(backUp.wait(kWaitMs));
    // Nothing has been sent from the new nick yet, so the rename must come from the login and the
    // join alone.
    QTRY_COMPARE_WITH_TIMEOUT(renames.size(), 1, kWaitMs);
    QCOMPARE(renames.first(), (QPair<QByteArray, QByteArray>("amy", "amy_phone")));
    QVERIFY(back->sendMessage(u"host"_qs, u"still me"_qs));
    QTRY_VERIFY_WITH_TIMEOUT(esps().contains(u"ESP from amy_phone: still me"), kWaitMs);
    // Asked again at the end, in case the stranger's line was kept back and credited once the
    // account's owner returned.
    QVERIFY(!esps().contains(u"ESP from amy: ROLL"));
    QCOMPARE(renames.size(), 1);
    back->stop();
    backend.KillDDE();
}

// Runs with a core application and no display. Q_OBJECT in a source file also needs the moc
// include that follows.
QTEST_GUILESS_MAIN(TestIrcNetwork)
#include "tst_ircnetwork.moc"
