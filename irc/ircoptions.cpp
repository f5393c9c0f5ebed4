#include "ircoptions.h"

#include <QCommandLineParser>

namespace IrcOptions {

void addTo(QCommandLineParser &parser, Role role)
{
    parser.addOption({kIrc, QStringLiteral("Play in an IRC room on this server (default port 6667, 6697 with --tls)."),
                      QStringLiteral("HOST[:PORT]")});
    parser.addOption({kChannel, QStringLiteral("The IRC channel of the game."), QStringLiteral("CHANNEL")});
    parser.addOption({kNick, QStringLiteral("Your nick in the room."), QStringLiteral("NICK")});
    parser.addOption({kTls, QStringLiteral("Connect with TLS; the server's certificate is always verified.")});
    parser.addOption({kEncoding, QStringLiteral("Text encoding of the room: utf-8 (default) or cp1252."),
                      QStringLiteral("ENCODING"), QStringLiteral("utf-8")});
    if (role == Role::Host)
        parser.addOption({kScrollback, QStringLiteral("Lines of chat text kept (default 10000)."), QStringLiteral("N"),
                          QStringLiteral("10000")});
    else
        parser.addOption({kHostNick, QStringLiteral("The nick of the game's host."), QStringLiteral("HOSTNICK")});
}

bool requested(const QCommandLineParser &parser)
{
    return parser.isSet(kIrc);
}

QStringList names(Role role)
{
    return {kIrc, kChannel, kNick, kTls, kEncoding, role == Role::Host ? kScrollback : kHostNick};
}

} // namespace IrcOptions
