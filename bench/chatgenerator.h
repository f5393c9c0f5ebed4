#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A chat text such as a room gives after a long evening of play: public
// chatter, arrivals, private messages with and without tags, the host's
// markers, rolls and card messages. The same line count always gives the same
// bytes, so runs compare.
class ChatGenerator
{
public:
    struct Chat
    {
        QByteArray bytes; // Windows-1252, every line ending in CR LF
        qsizetype lines = 0;
        QStringList players; // who registered, in the order they did
        QString currentName; // whose turn it is at the end of the text
        QString marker;      // the marker of that turn, said near the end
    };

    static Chat make(qsizetype lines, quint64 seed = 20240611);
};
