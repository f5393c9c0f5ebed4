#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>

#include <optional>

// One line of the IRC protocol, as bytes: the text encoding is a matter of
// the layer above, the framing is settled here.
struct IrcMessage
{
    QByteArray tags;       // IRCv3 message tags without the "@", as sent
    QByteArray prefix;     // the source without the ":"; empty when none came
    QByteArray command;    // a word or a three-digit numeric, as sent
    QByteArrayList params; // the trailing parameter is the last one

    // The protocol's limit for one line, CR LF included.
    static constexpr qsizetype kMaxLine = 512;

    // Parses one line without its LF; a CR before the end is dropped.
    // nullopt when no command can be read.
    static std::optional<IrcMessage> parse(QByteArrayView line);

    // The line without CR LF; empty when a part would break the framing (a
    // CR, LF or NUL anywhere, a middle parameter that is empty, holds a blank
    // or starts with ":", a command that is no word or numeric). Nothing that
    // passes through here can start a second command.
    QByteArray serialize() const;

    static IrcMessage make(QByteArray command, QByteArrayList params = {});

    // The nick part of a "nick!user@host" prefix: up to the first "!", as a
    // nick may hold an "@" on some servers; up to the "@" of "nick@host".
    QByteArray sourceNick() const;
    // The value of a message tag, unescaped; nullopt when the line does not
    // carry it.
    std::optional<QByteArray> tag(QByteArrayView name) const;
    // The numeric as a number; 0 for a word.
    int numeric() const;
    QByteArray param(qsizetype i) const { return i < params.size() ? params.at(i) : QByteArray(); }
    // The last parameter, where a line has its text for people or its list;
    // empty when there is none.
    QByteArray trailing() const { return params.isEmpty() ? QByteArray() : params.last(); }
};
