#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A chat text such as a room gives after a long evening of play: public
// chatter, arrivals, private messages with and without tags, the host's
// markers, rolls and card messages. The same line count and shape always give
// the same bytes, so runs compare.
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

    // Where the last turn's marker and the player's answer stand: among the
    // last lines as after an evening of play, halfway, or among the first as
    // the transcript keeps them after a flood of chatter.
    enum class MarkerAt { End, Middle, Start };

    static Chat make(qsizetype lines, quint64 seed = 20240611, MarkerAt at = MarkerAt::End);
    static Chat make(qsizetype lines, MarkerAt at) { return make(lines, 20240611, at); }
};
