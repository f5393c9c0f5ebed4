/*
 * Splits one line of bytes into tags, prefix, command and parameters, and joins a command and its
 * parameters into a line again. parse() is lenient and moves a single index over the line from
 * left to right, while serialize() is strict and gives nothing rather than a line whose parameters
 * would split elsewhere. Tags stay escaped as received until tag() looks one up.
 */
#include "ircmessage.h"

#include <algorithm>

namespace {

bool isCommandWord(QByteArrayView c)
{
    if (c.isEmpty())
        return false;
    const bool letters =
        std::all_of(c.begin(), c.end(), [](char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); });
    const bool numeric =
        c.size() == 3 && std::all_of(c.begin(), c.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    return letters || numeric;
}

bool breaksFraming(QByteArrayView p)
{
    return p.contains('\r') || p.contains('\n') || p.contains('\0');
}

} // namespace

std::optional<IrcMessage> IrcMessage::parse(QByteArrayView line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    IrcMessage m;
    qsizetype i = 0;
    const qsizetype n = line.size();
    auto skipBlanks = [&] {
        while (i < n && line[i] == ' ')
            ++i;
    };
    auto word = [&] {
        const qsizetype start = i;
        while (i < n && line[i] != ' ')
            ++i;
        return line.sliced(start, i - start);
    };
    skipBlanks();
    if (i < n && line[i] == '@') {
        ++i;
        m.tags = word().toByteArray();
        skipBlanks();
    }
    if (i < n && line[i] == ':') {
        ++i;
        m.prefix = word().toByteArray();
        skipBlanks();
    }
    m.command = word().toByteArray();
    // A blank line, or a prefix alone such as ":host", ends here without a message.
    if (m.command.isEmpty())
        return std::nullopt;
    for (;;) {
        skipBlanks();
        if (i >= n)
            break;
        if (line[i] == ':') {
            // The rest of the line is one parameter, blanks included, and it may be empty: "TOPIC
            // #a :" gives "#a" and an empty second parameter.
            m.params.append(line.sliced(i + 1).toByteArray());
            break;
        }
        m.params.append(word().toByteArray());
    }
    return m;
}

QByteArray IrcMessage::serialize() const
{
    if (!isCommandWord(command))
        return {};
    QByteArray out = command;
    for (qsizetype k = 0; k < params.size(); ++k) {
        const QByteArray &p = params.at(k);
        if (breaksFraming(p))
            return {};
        const bool last = k == params.size() - 1;
        // Only the last parameter can take the ":" form, since a reader takes all that follows it
        // as one. PRIVMSG with "#a" and "hi there" becomes "PRIVMSG #a :hi there".
        const bool plain = !p.isEmpty() && !p.contains(' ') && !p.startsWith(':');
        if (!plain && !last)
            return {};
        out += ' ';
        if (!plain)
            out += ':';
        out += p;
    }
    return out;
}

IrcMessage IrcMessage::make(QByteArray command, QByteArrayList params)
{
    IrcMessage m;
    m.command = std::move(command);
    m.params = std::move(params);
    return m;
}

QByteArray IrcMessage::sourceNick() const
{
    qsizetype end = prefix.indexOf('!');
    if (end < 0)
        end = prefix.indexOf('@');
    return end < 0 ? prefix : prefix.left(end);
}

std::optional<QByteArray> IrcMessage::tag(QByteArrayView name) const
{
    for (const QByteArray &item : tags.split(';')) {
        const qsizetype equals = item.indexOf('=');
        if (QByteArrayView(item).first(equals < 0 ? item.size() : equals) != name)
            continue;
        QByteArray value;
        // A tag without "=" is present with an empty value, which callers can tell from the
        // nullopt of an absent one.
        if (equals < 0)
            return value;
        const QByteArrayView raw = QByteArrayView(item).sliced(equals + 1);
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] != '\\') {
                value += raw[i];
                continue;
            }
            // A backslash that ends the value has nothing to escape and is dropped.
            if (++i == raw.size())
                break;
            switch (raw[i]) {
            case ':':
                value += ';';
                break;
            case 's':
                value += ' ';
                break;
            case 'r':
                value += '\r';
                break;
            case 'n':
                value += '\n';
                break;
            default:
                value += raw[i];
            }
        }
        return value;
    }
    return std::nullopt;
}

int IrcMessage::numeric() const
{
    // The digits are checked first because toInt() alone would also take a signed word such as
    // "+12".
    if (command.size() != 3
        || !std::all_of(command.begin(), command.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return command.toInt();
}
