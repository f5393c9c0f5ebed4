/*
 * Builds the text a host passes on to players: a shell command line for the card and, if wanted,
 * the words to send from a chat client. forRoom writes it from a Room; fromOptions fills that Room
 * from the parsed command line first.
 */
#include "joinhint.h"

#include "irc/ircoptions.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QStringList>

QString JoinHint::shellWord(const QString &word)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.:/@%+=,-]+$"));
    if (plain.match(word).hasMatch())
        return word;
    QString quoted = word;
    // A single-quoted shell string cannot hold a single quote, so each one closes the string, adds
    // an escaped quote and opens it again: it's becomes 'it'\''s'. An empty word becomes ''.
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' % quoted % u'\'';
}

QString JoinHint::forRoom(const Room &room, bool plainWords)
{
    // The card puts the "#" back; left out, the line needs no quotes for it.
    const QString channel = room.channel.startsWith(u'#') ? room.channel.mid(1) : room.channel;
    QStringList words{QStringLiteral("hogtumble-card"), QStringLiteral("--irc"), shellWord(room.server)};
    if (room.tls)
        words.append(QStringLiteral("--tls"));
    if (room.cp1252)
        words << QStringLiteral("--encoding") << QStringLiteral("cp1252");
    words << QStringLiteral("--channel") << shellWord(channel) << QStringLiteral("--nick")
          << (room.playerNick.isEmpty() ? QStringLiteral("YOURNICK") : shellWord(room.playerNick))
          << QStringLiteral("--host") << shellWord(room.hostNick);
    QString text = u"Players join with: " % words.join(u' ');
    if (plainWords)
        text += u"\nor from any chat client, by private message to " % room.hostNick
            % u": register to join, then roll or pass on your turn (help lists the words)";
    return text;
}

// Here kNick is the console's own nick, so it becomes the host's nick. playerNick stays empty,
// which puts YOURNICK in the line.
QString JoinHint::fromOptions(const QCommandLineParser &parser, bool plainWords)
{
    if (!IrcOptions::requested(parser))
        return {};
    Room room;
    room.server = parser.value(IrcOptions::kIrc);
    room.channel = parser.value(IrcOptions::kChannel);
    room.hostNick = parser.value(IrcOptions::kNick);
    room.tls = parser.isSet(IrcOptions::kTls);
    room.cp1252 = IrcOptions::namesCp1252(parser.value(IrcOptions::kEncoding));
    return forRoom(room, plainWords);
}
