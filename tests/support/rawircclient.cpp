/*
 * Speaks IRC over a plain socket for tests that need to see the lines themselves. Incoming bytes
 * are cut into lines in onReadyRead(), which answers pings and stores the lines; waitFor() and
 * privmsgs() search that store. Lines are not removed, so an index stays good for later searches.
 */
#include "rawircclient.h"

#include "irc/ircmessage.h"

#include <QTest>

bool RawIrcClient::connectAndJoin(quint16 port, const QByteArray &nick, const QByteArray &channel,
                                  const QByteArray &password, int timeoutMs, const QByteArray &user)
{
    // Calling this again on the same client must not attach the slot twice.
    connect(&m_socket, &QTcpSocket::readyRead, this, &RawIrcClient::onReadyRead, Qt::UniqueConnection);
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    if (!m_socket.waitForConnected(timeoutMs))
        return false;
    if (!password.isEmpty())
        send("PASS " + password);
    send("NICK " + nick);
    send("USER " + user + " 0 * :raw test client");
    const qsizetype welcome = waitFor([](const QByteArray &l) { return l.contains(" 001 "); }, timeoutMs);
    if (welcome < 0 || channel.isEmpty())
        return welcome >= 0;
    send("JOIN " + channel);
    // The server echoes a join with the joiner as its source. The '!' ends the nick, so waiting
    // for "pig" is not satisfied by "piggy".
    const QByteArray source = ':' + nick + '!';
    return waitFor([&](const QByteArray &l) { return l.startsWith(source) && l.contains(" JOIN "); }, timeoutMs,
                   welcome)
        >= 0;
}

void RawIrcClient::send(const QByteArray &line)
{
    m_socket.write(line + "\r\n");
    m_socket.flush();
}

void RawIrcClient::quit()
{
    send("QUIT :bye");
    m_socket.disconnectFromHost();
}

void RawIrcClient::onReadyRead()
{
    m_in += m_socket.readAll();
    // A read may end inside a line: of "PING :a\r\nNOT" the first line is taken and "NOT" stays in
    // m_in until its rest arrives.
    for (qsizetype lf = m_in.indexOf('\n'); lf >= 0; lf = m_in.indexOf('\n')) {
        QByteArray line = m_in.left(lf);
        m_in.remove(0, lf + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        // "PING :a" is answered with "PONG :a", and the ping is still kept among the lines.
        if (line.startsWith("PING "))
            send("PONG " + line.mid(5));
        m_lines.append(line);
    }
}

qsizetype RawIrcClient::waitFor(const std::function<bool(const QByteArray &)> &test, int timeoutMs, qsizetype from)
{
    qsizetype found = -1;
    auto scan = [&] {
        for (qsizetype i = from; i < m_lines.size(); ++i) {
            if (test(m_lines.at(i))) {
                found = i;
                return true;
            }
        }
        return false;
    };
    return QTest::qWaitFor(scan, timeoutMs) ? found : -1;
}

QByteArrayList RawIrcClient::privmsgs(const QByteArray &fromNick, const QByteArray &target) const
{
    return privmsgs(fromNick, QByteArrayList{target});
}

QByteArrayList RawIrcClient::privmsgs(const QByteArray &fromNick, const QByteArrayList &targets) const
{
    QByteArrayList out;
    for (const QByteArray &line : m_lines) {
        const auto m = IrcMessage::parse(line);
        if (m && m->command == "PRIVMSG" && m->sourceNick() == fromNick && targets.contains(m->param(0)))
            out.append(m->param(1));
    }
    return out;
}
