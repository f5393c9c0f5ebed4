/*
 * Turns the command line and the environment into one settings object, or into a text saying what
 * is wrong. fromParser() reads the options in turn, stops at the first it cannot accept, and hands
 * the filled-in settings to problem(), which checks them for the role. parseAddress() and
 * parseFingerprint() take the text forms apart and report failure by false and by an empty array.
 * For the checks that return a text, an empty one means that nothing was found wrong.
 */
#include "ircsettings.h"

#include "hogversion.h"

#include <QCommandLineParser>
#include <QFile>
#include <QStringList>

#include <algorithm>

using namespace IrcOptions;

namespace {

bool isNickStart(QChar c)
{
    // Plain ASCII ranges, since QChar::isLetter() would let letters of other scripts through.
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || QStringView(u"[]\\`_^{|}").contains(c);
}

bool isNickChar(QChar c)
{
    return isNickStart(c) || (c >= u'0' && c <= u'9') || c == u'-';
}

QString nickProblem(const QString &what, const QString &nick)
{
    // The empty nick has to go first: front() below needs a character to look at.
    if (nick.isEmpty())
        return what % u" is missing";
    if (!isNickStart(nick.front()) || !std::all_of(nick.begin(), nick.end(), isNickChar))
        return what % u" \"" % nick
            % u"\" is no IRC nick (letters, digits and -[]\\`_^{|} only, not starting with a digit or -)";
    return {};
}

} // namespace

QString IrcSettings::fingerprintText(const QByteArray &digest)
{
    // The bytes AB and CD give SHA256:AB:CD, the form parseFingerprint() reads back when the
    // digest has 32 bytes.
    return u"SHA256:" % QString::fromLatin1(digest.toHex(':').toUpper());
}

QByteArray IrcSettings::parseFingerprint(const QString &text)
{
    QString hex = text.trimmed();
    if (hex.startsWith(u"SHA256:", Qt::CaseInsensitive))
        hex = hex.mid(7);
    // Colons go wherever they stand, so AB:CD and ABCD read the same; the 32 bytes of a SHA-256
    // digest then leave 64 digits.
    hex.remove(u':');
    if (hex.size() != 64 || !std::all_of(hex.begin(), hex.end(), [](QChar c) {
            return c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f');
        }))
        return {};
    return QByteArray::fromHex(hex.toLatin1());
}

QString IrcSettings::channelName(const QString &given)
{
    return IrcOptions::channelName(given);
}

QString IrcSettings::problem(Role role) const
{
    // Everything missing at once, so one try names all there is to add.
    QStringList missing;
    if (host.isEmpty())
        missing.append(QStringLiteral("the IRC server (--irc HOST[:PORT])"));
    if (nick.isEmpty())
        missing.append(QStringLiteral("the nick (--nick)"));
    if (channel.isEmpty())
        missing.append(QStringLiteral("the channel (--channel)"));
    if (role == Role::Player && hostNick.isEmpty())
        missing.append(QStringLiteral("the host's nick (--host)"));
    if (missing.size() == 1)
        return missing.first() % u" is missing";
    if (missing.size() > 1) {
        // Three missing parts A, B and C read "A, B and C are missing".
        const QString last = missing.takeLast();
        return missing.join(QStringLiteral(", ")) % u" and " % last % u" are missing";
    }
    // parseAddress() never gives port 0; this catches settings filled in another way.
    if (port == 0)
        return QStringLiteral("the IRC port must be 1 to 65535");
    if (QString p = nickProblem(QStringLiteral("the nick (--nick)"), nick); !p.isEmpty())
        return p;
    // A prefix alone, such as "#", names no channel and is reported as missing too.
    if (channel.size() < 2 || !QStringView(u"#&+!").contains(channel.front()))
        return QStringLiteral("the channel (--channel) is missing");
    for (QChar c : channel) {
        if (c == u' ' || c == u',' || c.category() == QChar::Other_Control)
            return u"the channel \"" % channel % u"\" holds a character IRC does not allow in a channel name";
    }
    if (role == Role::Player) {
        if (QString p = nickProblem(QStringLiteral("the host's nick (--host)"), hostNick); !p.isEmpty())
            return p;
    }
    // Reading the option as a number lets 0 and negative values through; they are stopped here.
    if (role == Role::Host && scrollback < 1)
        return QStringLiteral("the scrollback (--scrollback) must be at least 1 line");
    return {};
}

// The outputs must not be null. They are written only once the whole text has been accepted, so on
// false they keep what they had.
bool IrcSettings::parseAddress(const QString &text, bool withTls, QString *hostOut, quint16 *portOut)
{
    QString h = text;
    QString portText;
    // Brackets set off a host with colons of its own: [V6]:7000 gives V6 and 7000, and [V6] alone
    // takes the default port.
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close < 0)
            return false;
        h = text.mid(1, close - 1);
        const QString rest = text.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(u':'))
                return false;
            portText = rest.mid(1);
            if (portText.isEmpty())
                return false;
        }
    } else if (text.count(u':') == 1) {
        // Exactly one colon parts host and port, as in HOST:7000. With two or more and no brackets
        // the whole text is taken as the host, as for a bare IPv6 address, and the default port
        // applies.
        const qsizetype colon = text.indexOf(u':');
        h = text.left(colon);
        portText = text.mid(colon + 1);
        if (portText.isEmpty())
            return false;
    }
    if (h.isEmpty() || h.contains(u' '))
        return false;
    quint16 p = withTls ? kTlsPort : kPlainPort;
    if (!portText.isEmpty()) {
        bool ok = false;
        // Kept in a uint until the range is checked: cast to quint16 first, 65537 would pass as
        // port 1.
        const uint value = portText.toUInt(&ok);
        if (!ok || value == 0 || value > 65535)
            return false;
        p = quint16(value);
    }
    *hostOut = h;
    *portOut = p;
    return true;
}

std::optional<IrcSettings> IrcSettings::fromParser(const QCommandLineParser &parser, Role role, QString *error,
                                                   const QProcessEnvironment &env)
{
    auto fail = [error](const QString &why) -> std::optional<IrcSettings> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    IrcSettings s;
    if (role == Role::Player) {
        s.userName = QStringLiteral("hogcard");
        s.realName = QStringLiteral("Hogtumble card");
        s.ctcpVersion = QByteArrayLiteral("Hogtumble card ") + kHogVersion;
    }
    // Read before the address, because it picks the port for a HOST given without one: 6697 with
    // TLS, 6667 without.
    s.tls = parser.isSet(kTls);
    if (!parseAddress(parser.value(kIrc), s.tls, &s.host, &s.port))
        return fail(u"the IRC server \"" % parser.value(kIrc)
                    % u"\" is not HOST or HOST:PORT with a port of 1 to 65535");
    s.nick = parser.value(kNick);
    s.channel = channelName(parser.value(kChannel));

    const QString encoding = parser.value(kEncoding).toLower();
    if (encoding == u"utf-8" || encoding == u"utf8")
        s.encoding = IrcText::Encoding::Utf8;
    else if (namesCp1252(encoding))
        s.encoding = IrcText::Encoding::Cp1252;
    else
        return fail(u"the encoding \"" % parser.value(kEncoding) % u"\" is neither utf-8 nor cp1252");

    // Each role reads only its own option: QCommandLineParser warns when asked for the value of
    // one that was never added to it.
    if (role == Role::Host) {
        bool ok = false;
        s.scrollback = parser.value(kScrollback).toLongLong(&ok);
        if (!ok)
            return fail(u"the scrollback \"" % parser.value(kScrollback) % u"\" is no number of lines");
    } else {
        s.hostNick = parser.value(kHostNick);
    }
    s.password = env.value(QString::fromLatin1(kPasswordVariable)).toUtf8();

    // Returns the complaint, or an empty string once *bytes has been replaced by the file's
    // content, so one buffer can serve the certificate and then its key.
    auto readFile = [&parser](const QString &option, QByteArray *bytes) -> QString {
        QFile file(parser.value(option));
        if (!file.open(QIODevice::ReadOnly))
            return u"cannot read the file \"" % parser.value(option) % u"\" of --" % option % u": "
                % file.errorString();
        *bytes = file.readAll();
        return {};
    };
    if (!s.tls) {
        // All four concern the TLS handshake, so giving one without --tls is an error rather than
        // something passed over in silence.
        for (const QString &option : {kTlsCert, kTlsKey, kTlsCa, kTlsFingerprint}) {
            if (parser.isSet(option))
                return fail(u"--" % option % u" needs --tls");
        }
    }
    if (parser.isSet(kTlsCa)) {
        QByteArray pem;
        if (QString p = readFile(kTlsCa, &pem); !p.isEmpty())
            return fail(p);
        // The file may hold several certificates, and all that are read are added; none at all is
        // an error.
        const QList<QSslCertificate> cas = QSslCertificate::fromData(pem, QSsl::Pem);
        if (cas.isEmpty())
            return fail(u"the file \"" % parser.value(kTlsCa) % u"\" of --tls-ca holds no PEM certificate");
        s.extraCaCertificates += cas;
    }
    if (parser.isSet(kTlsFingerprint)) {
        s.pinnedDigest = parseFingerprint(parser.value(kTlsFingerprint));
        if (s.pinnedDigest.isEmpty())
            return fail(u"the fingerprint \"" % parser.value(kTlsFingerprint)
                        % u"\" is no SHA-256 digest (SHA256: and 32 bytes in hex, as AB:CD:...)");
    }
    // Both or neither: past this point a set --tls-cert means that --tls-key is set too, so the
    // block below tests only the first.
    if (parser.isSet(kTlsCert) != parser.isSet(kTlsKey))
        return fail(QStringLiteral("--tls-cert and --tls-key go together: the certificate and its private key"));
    if (parser.isSet(kTlsCert)) {
        QByteArray pem;
        if (QString p = readFile(kTlsCert, &pem); !p.isEmpty())
            return fail(p);
        const QList<QSslCertificate> certs = QSslCertificate::fromData(pem, QSsl::Pem);
        if (certs.isEmpty())
            return fail(u"the file \"" % parser.value(kTlsCert) % u"\" of --tls-cert holds no PEM certificate");
        // Only the first certificate is kept, so in a file of several the client's own has to come
        // first.
        s.clientCertificate = certs.first();
        if (QString p = readFile(kTlsKey, &pem); !p.isEmpty())
            return fail(p);
        // QSslKey must be told the algorithm and comes out null when the PEM data does not fit it,
        // so each is tried in turn and the first that fits is kept.
        for (QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa}) {
            if (QSslKey key(pem, algorithm, QSsl::Pem, QSsl::PrivateKey); !key.isNull()) {
                s.clientKey = key;
                break;
            }
        }
        if (!s.clientKey)
            return fail(u"the file \"" % parser.value(kTlsKey)
                        % u"\" of --tls-key holds no private key in PEM without a passphrase");
        s.saslExternal = true;
    }
    s.saslAccount = parser.value(kSaslUser);
    // A client certificate has already chosen EXTERNAL, and the password variable is then not
    // read. Without one, an account name needs a password that is not empty.
    if (!s.saslAccount.isEmpty() && !s.saslExternal) {
        s.saslPassword = env.value(QString::fromLatin1(kSaslPasswordVariable)).toUtf8();
        if (s.saslPassword.isEmpty())
            return fail(u"--sasl-user " % s.saslAccount % u" needs the account's password in "
                        % QString::fromLatin1(kSaslPasswordVariable)
                        % u" (or a client certificate with --tls-cert and --tls-key)");
    }
    // Comes last, because it looks at the role's fields together and needs them all filled in.
    if (QString p = s.problem(role); !p.isEmpty())
        return fail(p);
    return s;
}
