#pragma once

#include <QString>

class QCommandLineParser;

// How players join the room the console hosts, in the words the host can
// pass on: the card's command line for this room, exactly, and with plain
// words what to send. Empty for a link no player can join.
namespace JoinHint {

struct Room
{
    QString server; // HOST or HOST:PORT, as the console was given it
    QString channel;
    QString hostNick;
    bool tls = false;
    bool cp1252 = false;
    QString playerNick; // the player's, when known; YOURNICK in the line otherwise
};

QString forRoom(const Room &room, bool plainWords);
// The room the command line names, when it hosts on IRC.
QString fromOptions(const QCommandLineParser &parser, bool plainWords);
// A word as a POSIX shell takes it back unchanged.
QString shellWord(const QString &word);

} // namespace JoinHint
