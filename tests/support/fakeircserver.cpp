/*
 * Plays the server's side of IRC over real local sockets, driven by Qt's event loop. A new
 * connection gets the next index, and that index names it in every later call. Incoming bytes are
 * cut into lines; each line is recorded, announced by signal and offered to the script, and the
 * built-in replies answer what the script leaves. The static functions build such scripts, and one
 * can wrap another, as the SASL login does with the capability script.
 */
#include "fakeircserver.h"

#include "irc/ircmessage.h"

#include <QHash>

#include <memory>

FakeIrcServer::FakeIrcServer()
{
    m_clock.start();
    // Port 0 lets the system choose a free port, which port() then reports.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &FakeIrcServer::onNewConnection);
}

void FakeIrcServer::onNewConnection()
{
    while (QTcpSocket *s = m_server.nextPendingConnection()) {
        // Entries are never removed, so an index stays valid after its connection closes. A
        // refused connection uses up an index too.
        const int index = int(m_clients.size());
        Client c;
        c.socket = s;
        c.acceptedMs = m_clock.elapsed();
        m_clients.append(c);
        s->setParent(this);
        if (refuseConnections) {
            s->abort();
            continue;
        }
        connect(s, &QTcpSocket::readyRead, this, [this, index] { onReadyRead(index); });
    }
}

void FakeIrcServer::send(int client, const QByteArray &line)
{
    if (QTcpSocket *s = m_clients[client].socket; s && s->state() == QAbstractSocket::ConnectedState)
        s->write(line + "\r\n");
}

void FakeIrcServer::close(int client)
{
    if (QTcpSocket *s = m_clients[client].socket) {
        s->flush();
        s->disconnectFromHost();
    }
}

void FakeIrcServer::stopReading(int client)
{
    QTcpSocket *s = m_clients[client].socket;
    // Without the readyRead handler no further line reaches the script or the record, though
    // send() still works.
    s->disconnect(this);
    s->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    // A full buffer of one byte stops the socket reading from the system.
    s->setReadBufferSize(1);
}

void FakeIrcServer::welcome(int client, const QByteArray &nick)
{
    m_clients[client].nick = nick;
    m_clients[client].welcomed = true;
    send(client, ":fake.test 001 " + nick + " :Welcome " + nick);
}

void FakeIrcServer::onReadyRead(int client)
{
    Client &c = m_clients[client];
    c.in += c.socket->readAll();
    // A read may end in mid-line: "NICK a\r\nUS" yields one line and leaves "US" in the buffer
    // until the rest arrives.
    for (qsizetype lf = c.in.indexOf('\n'); lf >= 0; lf = c.in.indexOf('\n')) {
        QByteArray line = c.in.left(lf);
        c.in.remove(0, lf + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        m_clients[client].lines.append(line);
        Q_EMIT lineReceived(client, line);
        // The line is already recorded here, so received() also finds the lines a script handles.
        if (!m_script || !m_script(*this, client, line))
            handleDefault(client, line);
    }
}

void FakeIrcServer::handleDefault(int client, const QByteArray &line)
{
    const auto m = IrcMessage::parse(line);
    if (!m)
        return;
    Client &c = m_clients[client];
    if (m->command == "NICK") {
        // The relayed change carries the old nick as its source, so it has to go out before c.nick
        // is overwritten.
        if (c.welcomed)
            send(client, ':' + c.nick + '!' + userHost + " NICK :" + m->param(0));
        c.nick = m->param(0);
        // NICK and USER may come in either order; whichever completes the pair triggers the
        // welcome, and welcomed keeps it from being sent twice.
        if (c.userSeen && !c.welcomed)
            welcome(client, c.nick);
    } else if (m->command == "USER") {
        c.userSeen = true;
        if (!c.nick.isEmpty() && !c.welcomed)
            welcome(client, c.nick);
    } else if (m->command == "JOIN") {
        send(client, ':' + c.nick + '!' + userHost + " JOIN :" + m->param(0));
    } else if (m->command == "PING" && answerPings) {
        send(client, ":fake.test PONG fake.test :" + m->param(0));
    }
}

QByteArrayList FakeIrcServer::received(int client, const QByteArray &command) const
{
    QByteArrayList out;
    for (const QByteArray &line : m_clients.at(client).lines) {
        // The added space makes the match a whole word: "NICK" does not find "NICKNAME x", and a
        // bare command without parameters is not found either.
        if (line.startsWith(QByteArray(command + ' ')))
            out.append(line);
    }
    return out;
}

FakeIrcServer::Script FakeIrcServer::nickInUse(const QByteArray &nick, std::function<bool()> taken)
{
    return [nick, taken = std::move(taken)](FakeIrcServer &server, int client, const QByteArray &line) {
        // Once taken() turns false the line falls through to the default, which accepts the nick.
        if (line != "NICK " + nick || (taken && !taken()))
            return false;
        server.send(client, ":fake.test 433 * " + nick + " :Nickname is already in use");
        return true;
    };
}

FakeIrcServer::Script FakeIrcServer::offersCapabilities(const QByteArray &capabilities, Script then)
{
    return [capabilities, then = std::move(then)](FakeIrcServer &server, int client, const QByteArray &line) {
        if (line == "CAP LS 302") {
            server.send(client, ":fake.test CAP * LS :" + capabilities);
            return true;
        }
        if (line.startsWith("CAP REQ ")) {
            server.send(client, ":fake.test CAP * ACK :" + IrcMessage::parse(line)->param(1));
            return true;
        }
        // The remaining CAP lines, CAP END among them, are swallowed without an answer.
        if (line.startsWith("CAP "))
            return true;
        return then && then(server, client, line);
    };
}

FakeIrcServer::Script FakeIrcServer::logsInWithSasl(std::function<bool(int client)> accepts)
{
    // Both scripts below share this table: the login notes each connection's nick, and the outer
    // script needs it for the welcome.
    auto nicks = std::make_shared<QHash<int, QByteArray>>();
    // NICK and USER count as handled here, which keeps the default from welcoming the client
    // before CAP END.
    Script login = [accepts = std::move(accepts), nicks](FakeIrcServer &server, int client, const QByteArray &line) {
        if (line == "AUTHENTICATE PLAIN")
            server.send(client, "AUTHENTICATE +");
        else if (line.startsWith("AUTHENTICATE ")) {
            // The credentials are not decoded; accepts() alone decides, by connection.
            const bool taken = accepts(client);
            server.send(client,
                        QByteArray(taken ? ":fake.test 903 " : ":fake.test 904 ") + nicks->value(client)
                            + (taken ? " :SASL authentication successful" : " :SASL authentication failed"));
        } else if (line.startsWith("NICK "))
            nicks->insert(client, line.mid(5));
        else
            return line.startsWith("USER ");
        return true;
    };
    return [nicks, offers = offersCapabilities("sasl", std::move(login))](FakeIrcServer &server, int client,
                                                                          const QByteArray &line) {
        // Has to be tested before offers(), which would swallow the line and leave the client
        // without a welcome.
        if (line == "CAP END") {
            server.welcome(client, nicks->value(client));
            return true;
        }
        return offers(server, client, line);
    };
}

FakeIrcServer::Script FakeIrcServer::cutsNickAfterAReconnect(const QByteArray &cut)
{
    return [cut](FakeIrcServer &server, int client, const QByteArray &line) {
        // Connection 0 gets the default replies. Later ones have their NICK swallowed and are
        // welcomed at USER.
        if (client == 0)
            return false;
        if (line.startsWith("USER ")) {
            server.welcome(client, cut);
            return true;
        }
        return line.startsWith("NICK ");
    };
}
