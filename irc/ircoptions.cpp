/*
 * Defines the command line options of the IRC link for both roles, and small helpers that
 * interpret their values. options() is the single source: addTo() registers its list with a parser
 * and names() derives the option names from it, so an option added there reaches both. A parser
 * has to go through addTo() and parse its arguments before requested() can tell whether IRC was
 * asked for.
 */
#include "ircoptions.h"

#include <QCommandLineParser>

namespace IrcOptions {

QList<QCommandLineOption> options(Role role)
{
    // An option with a value name, such as "FILE", expects a value after it; the TLS switch has
    // none and is a plain flag. A fourth argument is the default that the parser returns when the
    // option is not given.
    QList<QCommandLineOption> all = {
        {kIrc,
         u"Play in an IRC room on this server (default port " % QString::number(kPlainPort) % u", "
             % QString::number(kTlsPort) % u" with --tls).",
         QStringLiteral("HOST[:PORT]")},
        {kChannel, QStringLiteral("The IRC channel of the game."), QStringLiteral("CHANNEL")},
        {kNick, QStringLiteral("Your nick in the room."), QStringLiteral("NICK")},
        {kTls, QStringLiteral("Connect with TLS; the server's certificate is always verified.")},
        {kEncoding, QStringLiteral("Text encoding of the room: utf-8 (default) or cp1252."), QStringLiteral("ENCODING"),
         QStringLiteral("utf-8")},
        {kSaslUser,
         QStringLiteral("Log in to this services account with SASL; the password comes from the environment "
                        "variable HOGTUMBLE_IRC_SASL_PASSWORD."),
         QStringLiteral("NAME")},
        {kTlsCert,
         QStringLiteral("With --tls: show this client certificate (PEM) and log in to the account it is "
                        "registered to (SASL EXTERNAL)."),
         QStringLiteral("FILE")},
        {kTlsKey, QStringLiteral("With --tls-cert: the certificate's private key (PEM)."), QStringLiteral("FILE")},
        {kTlsCa, QStringLiteral("With --tls: also trust the server certificates this authority signed (PEM)."),
         QStringLiteral("FILE")},
        {kTlsFingerprint,
         QStringLiteral("With --tls: trust the server's certificate only if its SHA-256 digest is this one."),
         QStringLiteral("SHA256:HEX")},
    };
    // The roles differ in one option: the host sets how much chat text is kept, the other side
    // names the host's nick. The default stands both in the help text and as the value, so the two
    // must change together.
    if (role == Role::Host)
        all.append({kScrollback, QStringLiteral("Lines of chat text kept (default 10000)."), QStringLiteral("N"),
                    QStringLiteral("10000")});
    else
        all.append({kHostNick, QStringLiteral("The nick of the game's host."), QStringLiteral("HOSTNICK")});
    return all;
}

void addTo(QCommandLineParser &parser, Role role)
{
    parser.addOptions(options(role));
}

bool requested(const QCommandLineParser &parser)
{
    return parser.isSet(kIrc);
}

QStringList names(Role role)
{
    QStringList all;
    for (const QCommandLineOption &option : options(role))
        all.append(option.names().first());
    // An option may have several names; the first one stands for it here, in the order of
    // options().
    return all;
}

QString secretsHelp()
{
    return u"On IRC a server password comes only from the environment variable " % QLatin1StringView(kPasswordVariable)
        % u", and an account's from " % QLatin1StringView(kSaslPasswordVariable) % u", never from the command line.";
}

QString channelName(const QString &given)
{
    // An empty name is returned unchanged, which also keeps front() from being called on an empty
    // string. "game" becomes "#game", while "&game" already has a channel prefix and stays.
    if (given.isEmpty() || QStringView(u"#&+!").contains(given.front()))
        return given;
    return u'#' % given;
}

bool namesCp1252(QStringView encoding)
{
    // Lowering the case first lets "CP1252" and "Windows-1252" match too; any other spelling gives
    // false.
    const QString lower = encoding.toString().toLower();
    return lower == u"cp1252" || lower == u"windows-1252";
}

} // namespace IrcOptions
