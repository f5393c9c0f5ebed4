#include "irc/ircsettings.h"

#include <QCommandLineParser>
#include <QTest>

using Role = IrcSettings::Role;
Q_DECLARE_METATYPE(IrcSettings::Role)

class TestIrcSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fromCommandLine_data();
    void fromCommandLine();
    void passwordOnlyFromTheEnvironment();
};

void TestIrcSettings::fromCommandLine_data()
{
    QTest::addColumn<Role>("role");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error"); // a part of the message; empty: accepted
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<bool>("cp1252");
    QTest::addColumn<qint64>("scrollback");

    const QStringList base{u"--channel"_qs, u"pigs"_qs, u"--nick"_qs, u"Hoster"_qs};
    QTest::newRow("default port") << Role::Host << (QStringList{u"--irc"_qs, u"irc.example"_qs} + base) << QString()
                                  << u"irc.example"_qs << 6667 << false << u"#pigs"_qs << false << qint64(10000);
    QTest::newRow("tls default port") << Role::Host << (QStringList{u"--irc"_qs, u"irc.example"_qs, u"--tls"_qs} + base)
                                      << QString() << u"irc.example"_qs << 6697 << true << u"#pigs"_qs << false
                                      << qint64(10000);
    QTest::newRow("port given") << Role::Host << (QStringList{u"--irc"_qs, u"irc.example:7000"_qs, u"--tls"_qs} + base)
                                << QString() << u"irc.example"_qs << 7000 << true << u"#pigs"_qs << false
                                << qint64(10000);
    QTest::newRow("ipv6 with port") << Role::Host << (QStringList{u"--irc"_qs, u"[::1]:6668"_qs} + base) << QString()
                                    << u"::1"_qs << 6668 << false << u"#pigs"_qs << false << qint64(10000);
    QTest::newRow("bare ipv6") << Role::Host << (QStringList{u"--irc"_qs, u"::1"_qs} + base) << QString() << u"::1"_qs
                               << 6667 << false << u"#pigs"_qs << false << qint64(10000);
    QTest::newRow("channel with its sign, cp1252, scrollback")
        << Role::Host << QStringList{u"--irc"_qs, u"h"_qs,          u"--channel"_qs, u"&game"_qs,        u"--nick"_qs,
                                     u"h"_qs,     u"--encoding"_qs, u"CP1252"_qs,    u"--scrollback"_qs, u"50"_qs}
        << QString() << u"h"_qs << 6667 << false << u"&game"_qs << true << qint64(50);

    auto bad = [&](const char *name, Role role, const QStringList &args, const QString &error) {
        QTest::newRow(name) << role << args << error << QString() << 0 << false << QString() << false << qint64(0);
    };
    bad("port zero", Role::Host, QStringList{u"--irc"_qs, u"h:0"_qs} + base, u"port of 1 to 65535"_qs);
    bad("port too big", Role::Host, QStringList{u"--irc"_qs, u"h:65536"_qs} + base, u"port of 1 to 65535"_qs);
    bad("port not a number", Role::Host, QStringList{u"--irc"_qs, u"h:irc"_qs} + base, u"port of 1 to 65535"_qs);
    bad("empty port", Role::Host, QStringList{u"--irc"_qs, u"h:"_qs} + base, u"port of 1 to 65535"_qs);
    bad("no server", Role::Host, QStringList{u"--irc"_qs, u""_qs} + base, u"HOST:PORT"_qs);
    bad("no nick", Role::Host, QStringList{u"--irc"_qs, u"h"_qs, u"--channel"_qs, u"pigs"_qs},
        u"nick (--nick) is missing"_qs);
    bad("nick with a blank", Role::Host,
        QStringList{u"--irc"_qs, u"h"_qs, u"--channel"_qs, u"pigs"_qs, u"--nick"_qs, u"the host"_qs},
        u"no IRC nick"_qs);
    bad("nick starting with a digit", Role::Host,
        QStringList{u"--irc"_qs, u"h"_qs, u"--channel"_qs, u"pigs"_qs, u"--nick"_qs, u"1host"_qs}, u"no IRC nick"_qs);
    bad("no channel", Role::Host, QStringList{u"--irc"_qs, u"h"_qs, u"--nick"_qs, u"h"_qs}, u"channel (--channel)"_qs);
    bad("channel with a comma", Role::Host,
        QStringList{u"--irc"_qs, u"h"_qs, u"--channel"_qs, u"#a,#b"_qs, u"--nick"_qs, u"h"_qs}, u"does not allow"_qs);
    bad("unknown encoding", Role::Host, QStringList{u"--irc"_qs, u"h"_qs, u"--encoding"_qs, u"latin1"_qs} + base,
        u"neither utf-8 nor cp1252"_qs);
    bad("scrollback zero", Role::Host, QStringList{u"--irc"_qs, u"h"_qs, u"--scrollback"_qs, u"0"_qs} + base,
        u"at least 1 line"_qs);
    bad("scrollback words", Role::Host, QStringList{u"--irc"_qs, u"h"_qs, u"--scrollback"_qs, u"lots"_qs} + base,
        u"no number of lines"_qs);
    // Everything missing is named at once.
    bad("neither channel nor nick", Role::Host, QStringList{u"--irc"_qs, u"h"_qs},
        u"the nick (--nick) and the channel (--channel) are missing"_qs);
    bad("a player with the server alone", Role::Player, QStringList{u"--irc"_qs, u"h"_qs},
        u"the nick (--nick), the channel (--channel) and the host's nick (--host) are missing"_qs);
    bad("player without host", Role::Player, QStringList{u"--irc"_qs, u"h"_qs} + base, u"host's nick (--host)"_qs);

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
    IrcOptions::addTo(parser, role);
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
    QTEST(s->host, "host");
    QTEST(int(s->port), "port");
    QTEST(s->tls, "tls");
    QTEST(s->channel, "channel");
    QTEST(s->encoding == IrcText::Encoding::Cp1252, "cp1252");
    QTEST(qint64(s->scrollback), "scrollback");
    QVERIFY(s->password.isEmpty());
    if (role == Role::Player)
        QCOMPARE(s->hostNick, u"Hoster"_qs);
}

void TestIrcSettings::passwordOnlyFromTheEnvironment()
{
    QCommandLineParser parser;
    IrcOptions::addTo(parser, Role::Host);
    // No option takes it: a command line is visible to every user.
    QVERIFY(!parser.parse({u"hogtumble"_qs, u"--irc"_qs, u"h"_qs, u"--password"_qs, u"x"_qs}));

    QVERIFY(parser.parse({u"hogtumble"_qs, u"--irc"_qs, u"h"_qs, u"--channel"_qs, u"c"_qs, u"--nick"_qs, u"n"_qs}));
    QProcessEnvironment env;
    env.insert(QString::fromLatin1(IrcSettings::kPasswordVariable), u"s3cret ü"_qs);
    QString why;
    const auto s = IrcSettings::fromParser(parser, Role::Host, &why, env);
    QVERIFY2(s, qPrintable(why));
    QCOMPARE(s->password, QByteArray("s3cret \xc3\xbc"));
}

QTEST_GUILESS_MAIN(TestIrcSettings)
#include "tst_ircsettings.moc"
