/*
 * Feeds command lines to QCommandLineParser with the options of IrcOptions and checks what
 * IrcSettings::fromParser makes of them: settings with the expected values, or no settings and a
 * message that contains the expected words. Two table-driven tests walk through accepted and
 * refused rows, and a third covers the password from the environment. Each call of fromParser gets
 * a QProcessEnvironment built by the test, so variables of the machine play no part. The order of
 * the tests matters: the first checks that no TLS backend is loaded yet, and the last reads
 * certificates.
 */
#include "irc/ircsettings.h"
#include "support/testserverfiles.h"
#include "support/tlsbackend.h"

#include <QCommandLineParser>
#include <QTemporaryDir>
#include <QTest>

using Role = IrcSettings::Role;
// Lets a role be stored in the test data table, whose cells are kept by metatype.
Q_DECLARE_METATYPE(IrcSettings::Role)

class TestIrcSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls the _data slot once, then the test of the same name for each row, and takes
    // the tests in the order declared here. A test that reads a certificate has to stay below this
    // pair, or the check for an unloaded TLS backend can fail.
    void fromCommandLine_data();
    void fromCommandLine();
    void passwordOnlyFromTheEnvironment();
    void accountsAndCertificates_data();
    void accountsAndCertificates();

private:
    // A member, not a local of the data function: the rows hold paths into this directory and read
    // the files after that function has returned. It is removed with the test object.
    QTemporaryDir m_dir;
};

void TestIrcSettings::fromCommandLine_data()
{
    // Each row streams its values in the order of these columns and with exactly these types,
    // hence the qint64(10000) for the scrollback.
    QTest::addColumn<Role>("role");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error"); // a part of the message; empty: accepted
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<bool>("cp1252");
    QTest::addColumn<qint64>("scrollback");

    // The channel comes without a sign, so the accepted rows that use this list expect "#pigs".
    const QStringList base{u"--channel"_qs, u"pigs"_qs, u"--nick"_qs, u"Hoster"_qs};
    QTest::newRow("default port") << Role::Host << (QStringList{u"--irc"_qs, u"irc.example"_qs} + base) << QString()
                                  << u"irc.example"_qs << 6667 << false << u"#pigs"_qs << false << qint64(10000);
    // The same line with --tls moves the default port from 6667 to 6697.
    QTest::newRow("tls default port") << Role::Host << (QStringList{u"--irc"_qs, u"irc.example"_qs, u"--tls"_qs} + base)
                                      << QString() << u"irc.example"_qs << 6697 << true << u"#pigs"_qs << false
                                      << qint64(10000);
    // A port that is given wins over the TLS default: 7000 stays 7000.
    QTest::newRow("port given") << Role::Host << (QStringList{u"--irc"_qs, u"irc.example:7000"_qs, u"--tls"_qs} + base)
                                << QString() << u"irc.example"_qs << 7000 << true << u"#pigs"_qs << false
                                << qint64(10000);
    // The brackets separate the address from the port and are not part of the host: "[::1]:6668"
    // gives "::1" and 6668.
    QTest::newRow("ipv6 with port") << Role::Host << (QStringList{u"--irc"_qs, u"[::1]:6668"_qs} + base) << QString()
                                    << u"::1"_qs << 6668 << false << u"#pigs"_qs << false << qint64(10000);
    // Without brackets the colons belong to the address, so the last "1" is not taken for a port
    // and 6667 applies.
    QTest::newRow("bare ipv6") << Role::Host << (QStringList{u"--irc"_qs, u"::1"_qs} + base) << QString() << u"::1"_qs
                               << 6667 << false << u"#pigs"_qs << false << qint64(10000);
    // "&" is a channel sign already, so no "#" is put before it. The encoding's name is accepted
    // in capitals.
    QTest::newRow("channel with its sign, cp1252, scrollback")
        << Role::Host << QStringList{u"--irc"_qs, u"h"_qs,          u"--channel"_qs, u"&game"_qs,        u"--nick"_qs,
                                     u"h"_qs,     u"--encoding"_qs, u"CP1252"_qs,    u"--scrollback"_qs, u"50"_qs}
        << QString() << u"h"_qs << 6667 << false << u"&game"_qs << true << qint64(50);

    // A refused row still needs a value in every column, so the rest are fillers that
    // fromCommandLine() returns before reading. The error must not be empty, since that marks an
    // accepted row.
    auto bad = [&](const char *name, Role role, const QStringList &args, const QString &error) {
        QTest::newRow(name) << role << args << error << QString() << 0 << false << QString() << false << qint64(0);
    };
    // 0 and 65536 are the nearest values on either side of the range.
    bad("port zero", Role::Host, QStringList{u"--irc"_qs, u"h:0"_qs} + base, u"port of 1 to 65535"_qs);
    bad("port too big", Role::Host, QStringList{u"--irc"_qs, u"h:65536"_qs} + base, u"port of 1 to 65535"_qs);
    bad("port not a number", Role::Host, QStringList{u"--irc"_qs, u"h:irc"_qs} + base, u"port of 1 to 65535"_qs);
    // A colon with nothing after it is refused; it does not fall back to the default port.
    bad("empty port", Role::Host, QStringList{u"--irc"_qs, u"h:"_qs} + base, u"port of 1 to 65535"_qs);
    // The option is present with an empty value, so the parser and requested() accept it and the
    // refusal has to come from fromParser.
    bad("no server", Role::Host, QStringList{u"--irc"_qs, u""_qs} + base, u"HOST:PORT"_qs);
    bad("no nick", Role::Host, QStringList{u"--irc"_qs, u"h"_qs, u"--channel"_qs, u"pigs"_qs},
        u"nick (--nick) is missing"_qs);
    bad("nick with a blank", Role::Host,
        QStringList{u"--irc"_qs, u"h"_qs, u"--channel"_qs, u"pigs"_qs, u"--nick"_qs, u"the host"_qs},
        u"no IRC nick"_qs);
    bad("nick starting with a digit", Role::Host,
        QStringList{u"--irc"_qs, u"h"_qs, u"--channel"_qs, u"pigs"_qs, u"--nick"_qs, u"1host"_qs}, u"no IRC nick"_qs);
    bad("no channel", Role::Host, QStringList{u"--irc"_qs, u"h"_qs, u"--nick"_qs, u"h"_qs}, u"channel (--channel)"_qs);
    // IRC separates the channels of a JOIN with commas, so this name would stand for two channels.
    bad("channel with a comma", Role::Host,
        QStringList{u"--irc"_qs, u"h"_qs, u"--channel"_qs, u"#a,#b"_qs, u"--nick"_qs, u"h"_qs}, u"does not allow"_qs);
    bad("unknown encoding", Role::Host, QStringList{u"--irc"_qs, u"h"_qs, u"--encoding"_qs, u"latin1"_qs} + base,
        u"neither utf-8 nor cp1252"_qs);
    // Zero is a number out of range and "lots" is no number at all; the two get different
    // messages.
    bad("scrollback zero", Role::Host, QStringList{u"--irc"_qs, u"h"_qs, u"--scrollback"_qs, u"0"_qs} + base,
        u"at least 1 line"_qs);
    bad("scrollback words", Role::Host, QStringList{u"--irc"_qs, u"h"_qs, u"--scrollback"_qs, u"lots"_qs} + base,
        u"no number of lines"_qs);
    // Everything missing is named at once.
    bad("neither channel nor nick", Role::Host, QStringList{u"--irc"_qs, u"h"_qs},
        u"the nick (--nick) and the channel (--channel) are missing"_qs);
    // A player must also name the host's nick, so the list grows to three entries here, while the
    // same arguments give a host two.
    bad("a player with the server alone", Role::Player, QStringList{u"--irc"_qs, u"h"_qs},
        u"the nick (--nick), the channel (--channel) and the host's nick (--host) are missing"_qs);
    bad("player without host", Role::Player, QStringList{u"--irc"_qs, u"h"_qs} + base, u"host's nick (--host)"_qs);

    // --host is the nick of the player who hosts, not the server's address. It has no column;
    // fromCommandLine() checks it for rows with the player's role.
    QTest::newRow("player") << Role::Player
                            << (QStringList{u"--irc"_qs, u"127.0.0.1:6000"_qs, u"--host"_qs, u"Hoster"_qs} + base)
                            << QString() << u"127.0.0.1"_qs << 6000 << false << u"#pigs"_qs << false << qint64(10000);
}

void TestIrcSettings::fromCommandLine()
{
    QFETCH(Role, role);
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    QCommandLineParser parser;
    // The options have to be added before parsing, because the parser reports one it does not know
    // as an error.
    IrcOptions::addTo(parser, role);
    // parse() takes the first entry as the program's name and skips it. Unlike process(), it
    // returns false on an error instead of ending the test program.
    QVERIFY2(parser.parse(QStringList{u"hogtumble"_qs} + args), qPrintable(parser.errorText()));
    QVERIFY(IrcOptions::requested(parser));
    QString why;
    const auto s = IrcSettings::fromParser(parser, role, &why, QProcessEnvironment());
    if (!error.isEmpty()) {
        QVERIFY(!s);
        QVERIFY2(why.contains(error), qPrintable(why));
        return;
    }
    QVERIFY2(s, qPrintable(why));
    // QTEST compares with the named column of the current row, and the types must agree, hence the
    // casts for the port and the scrollback.
    QTEST(s->host, "host");
    QTEST(int(s->port), "port");
    QTEST(s->tls, "tls");
    QTEST(s->channel, "channel");
    QTEST(s->encoding == IrcText::Encoding::Cp1252, "cp1252");
    QTEST(qint64(s->scrollback), "scrollback");
    QVERIFY(s->password.isEmpty());
    if (role == Role::Player)
        QCOMPARE(s->hostNick, u"Hoster"_qs);
    // The first test of this program: nothing before it has read a
    // certificate. --tls alone names no file, so none is read yet either.
    QVERIFY2(!TlsBackend::loaded(), "settings without a certificate file loaded a TLS backend");
}

// Shows both sides of the rule: the parser rejects an option for the password, and the environment
// variable delivers it.
void TestIrcSettings::passwordOnlyFromTheEnvironment()
{
    QCommandLineParser parser;
    IrcOptions::addTo(parser, Role::Host);
    // No option takes it: a command line is visible to every user.
    QVERIFY(!parser.parse({u"hogtumble"_qs, u"--irc"_qs, u"h"_qs, u"--password"_qs, u"x"_qs}));

    // Parsing again replaces the results of the failed attempt, so the parser can be reused.
    QVERIFY(parser.parse({u"hogtumble"_qs, u"--irc"_qs, u"h"_qs, u"--channel"_qs, u"c"_qs, u"--nick"_qs, u"n"_qs}));
    QProcessEnvironment env;
    env.insert(QString::fromLatin1(IrcSettings::kPasswordVariable), u"s3cret ü"_qs);
    QString why;
    const auto s = IrcSettings::fromParser(parser, Role::Host, &why, env);
    QVERIFY2(s, qPrintable(why));
    // The password is kept as UTF-8 bytes: "ü" becomes C3 BC.
    QCOMPARE(s->password, QByteArray("s3cret \xc3\xbc"));
}

void TestIrcSettings::accountsAndCertificates_data()
{
    QTest::addColumn<QStringList>("args");     // after the server, channel and nick
    QTest::addColumn<QString>("saslPassword"); // in the environment
    QTest::addColumn<QString>("error");        // part of the error; empty when the settings hold
    QTest::addColumn<QString>("mechanism");    // "PLAIN", "EXTERNAL" or "" for no login

    QString why;
    // The files must exist before the rows are built, as the fingerprint below is taken from the
    // certificate. If this fails, the function returns without adding a row.
    QVERIFY2(m_dir.isValid() && TestServerFiles::makeSelfSigned(m_dir.path(), u"c"_qs, u"amy"_qs, &why),
             qPrintable(why));
    const QString cert = m_dir.filePath(u"c.pem"_qs);
    const QString key = m_dir.filePath(u"c.key"_qs);
    const QString digest = TestServerFiles::fingerprint(cert);
    QTest::newRow("PLAIN") << QStringList{u"--sasl-user"_qs, u"amy"_qs} << u"pw"_qs << QString() << u"PLAIN"_qs;
    QTest::newRow("PLAIN without its password")
        << QStringList{u"--sasl-user"_qs, u"amy"_qs} << QString()
        << u"--sasl-user amy needs the account's password in HOGTUMBLE_IRC_SASL_PASSWORD"_qs << QString();
    // A certificate with its key, and no --sasl-user, is enough to choose EXTERNAL; no password is
    // needed.
    QTest::newRow("EXTERNAL") << QStringList{u"--tls"_qs, u"--tls-cert"_qs, cert, u"--tls-key"_qs, key} << QString()
                              << QString() << u"EXTERNAL"_qs;
    QTest::newRow("a certificate without its key")
        << QStringList{u"--tls"_qs, u"--tls-cert"_qs, cert} << QString() << u"go together"_qs << QString();
    // The certificate stands in for the key: the file can be read, so the refusal must come from
    // what it contains.
    QTest::newRow("a key that is no key") << QStringList{u"--tls"_qs, u"--tls-cert"_qs, cert, u"--tls-key"_qs, cert}
                                          << QString() << u"of --tls-key holds no private key"_qs << QString();
    QTest::newRow("a certificate without TLS") << QStringList{u"--tls-cert"_qs, cert, u"--tls-key"_qs, key} << QString()
                                               << u"--tls-cert needs --tls"_qs << QString();
    // An authority serves to check the server and is no login, so the mechanism stays empty.
    QTest::newRow("an authority") << QStringList{u"--tls"_qs, u"--tls-ca"_qs, cert} << QString() << QString()
                                  << QString();
    QTest::newRow("an authority that is missing")
        << QStringList{u"--tls"_qs, u"--tls-ca"_qs, m_dir.filePath(u"none.pem"_qs)} << QString()
        << u"cannot read the file"_qs << QString();
    QTest::newRow("an authority that is no certificate")
        << QStringList{u"--tls"_qs, u"--tls-ca"_qs, key} << QString() << u"holds no PEM certificate"_qs << QString();
    QTest::newRow("a fingerprint") << QStringList{u"--tls"_qs, u"--tls-fingerprint"_qs, digest} << QString()
                                   << QString() << QString();
    // The digest loses its last three characters and no longer has the length of a SHA-256 digest.
    QTest::newRow("a fingerprint too short") << QStringList{u"--tls"_qs, u"--tls-fingerprint"_qs, digest.chopped(3)}
                                             << QString() << u"is no SHA-256 digest"_qs << QString();
    QTest::newRow("a fingerprint without TLS") << QStringList{u"--tls-fingerprint"_qs, digest} << QString()
                                               << u"--tls-fingerprint needs --tls"_qs << QString();
}

void TestIrcSettings::accountsAndCertificates()
{
    QFETCH(QStringList, args);
    QFETCH(QString, saslPassword);
    QFETCH(QString, error);
    QFETCH(QString, mechanism);
    // Both roles have to treat each row alike, so a refused row goes on to the next role instead
    // of returning.
    for (Role role : {Role::Host, Role::Player}) {
        QCommandLineParser parser;
        IrcOptions::addTo(parser, role);
        // The list has nine entries with the program's name. A host takes the first seven, which
        // leaves out "--host" and its value.
        QVERIFY(parser.parse(QStringList{u"hogtumble"_qs, u"--irc"_qs, u"h"_qs, u"--channel"_qs, u"pigs"_qs,
                                         u"--nick"_qs, u"amy"_qs, u"--host"_qs, u"hoster"_qs}
                                 .mid(0, role == Role::Host ? 7 : 9)
                             + args));
        QProcessEnvironment env;
        // An empty cell leaves the variable unset, not set to an empty text.
        if (!saslPassword.isEmpty())
            env.insert(QString::fromLatin1(IrcSettings::kSaslPasswordVariable), saslPassword);
        QString why;
        const auto s = IrcSettings::fromParser(parser, role, &why, env);
        if (!error.isEmpty()) {
            QVERIFY(!s);
            QVERIFY2(why.contains(error), qPrintable(why));
            continue;
        }
        QVERIFY2(s, qPrintable(why));
        // An empty mechanism means no login. Otherwise saslExternal tells EXTERNAL from PLAIN.
        QCOMPARE(s->wantsSasl(), !mechanism.isEmpty());
        QCOMPARE(s->saslExternal, mechanism == u"EXTERNAL");
        QCOMPARE(s->saslPassword, saslPassword.toUtf8());
        // The rows with a fingerprint end with it, so the last argument is the text that the
        // stored digest must turn back into.
        if (args.contains(u"--tls-fingerprint"_qs))
            QCOMPARE(IrcSettings::fingerprintText(s->pinnedDigest), args.last());
        if (args.contains(u"--tls-ca"_qs))
            QCOMPARE(s->extraCaCertificates.size(), 1);
    }
}

// Runs under a QCoreApplication, so no display is needed. The moc include has to follow the class,
// because Q_OBJECT is used in a .cpp file.
QTEST_GUILESS_MAIN(TestIrcSettings)
#include "tst_ircsettings.moc"
