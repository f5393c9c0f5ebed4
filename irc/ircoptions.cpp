#include "ircoptions.h"

#include <QCommandLineParser>

namespace IrcOptions {

QList<QCommandLineOption> options(Role role)
{
    QList<QCommandLineOption> all = {
        {kIrc, QStringLiteral("Play in an IRC room on this server (default port 6667, 6697 with --tls)."),
         QStringLiteral("HOST[:PORT]")},
        {kChannel, QStringLiteral("The IRC channel of the game."), QStringLiteral("CHANNEL")},
        {kNick, QStringLiteral("Your nick in the room."), QStringLiteral("NICK")},
        {kTls, QStringLiteral("Connect with TLS; the server's certificate is always verified.")},
        {kEncoding, QStringLiteral("Text encoding of the room: utf-8 (default) or cp1252."), QStringLiteral("ENCODING"),
         QStringLiteral("utf-8")},
    };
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
    return all;
}

QString secretsHelp()
{
    return QStringLiteral("On IRC a server password comes only from the environment variable "
                          "HOGTUMBLE_IRC_PASSWORD, never from the command line.");
}

} // namespace IrcOptions
