#pragma once

#include <QByteArrayList>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

// A scripted IRC server on 127.0.0.1 for what a real one will not do on
// demand: fall silent, refuse a nick with a chosen numeric, drop the link
// at a chosen line. Each connection keeps the lines it received; by default
// the server welcomes NICK/USER, echoes JOIN and answers PING.
class FakeIrcServer : public QObject
{
    Q_OBJECT
public:
    struct Client
    {
        QTcpSocket *socket = nullptr;
        QByteArrayList lines;
        QByteArray in;
        QByteArray nick;
        bool userSeen = false;
        bool welcomed = false;
        qint64 acceptedMs = 0; // on the server's clock()
    };
    // Answers a line instead of the default; true when it handled it.
    using Script = std::function<bool(FakeIrcServer &server, int client, const QByteArray &line)>;

    FakeIrcServer();

    quint16 port() const { return m_server.serverPort(); }
    void setScript(Script script) { m_script = std::move(script); }
    // A script that says the nick is in use (433) when a client asks for it,
    // for as long as taken() says so (always without it).
    static Script nickInUse(const QByteArray &nick, std::function<bool()> taken = {});
    // A script for a network whose second server cuts nicks, as ircd-hybrid
    // does: from the second connection on, whatever nick a client asks for
    // it is welcomed as `cut`.
    static Script cutsNickAfterAReconnect(const QByteArray &cut);
    // A script for services that take a SASL PLAIN login when accepts says
    // so for that connection and refuse it otherwise; a client is welcomed
    // once its capabilities end.
    static Script logsInWithSasl(std::function<bool(int client)> accepts);
    // A script for a server that offers these IRCv3 capabilities
    // (space-separated) and grants whatever a client asks of them; every
    // other line goes to `then`, or to the default without it.
    static Script offersCapabilities(const QByteArray &capabilities, Script then = {});
    // When false, PINGs go unanswered (and everything else keeps working).
    bool answerPings = true;
    // When true, every new connection is closed at once.
    bool refuseConnections = false;
    // The user@host the server puts after the nick when it relays.
    QByteArray userHost = "~hogtumble@127.0.0.1";

    void send(int client, const QByteArray &line);
    // Closes after what was sent has gone out.
    void close(int client);
    void welcome(int client, const QByteArray &nick);
    // From now on nothing more is read from this connection: what the client
    // writes piles up in the system's buffers and then in the client.
    void stopReading(int client);

    const QList<Client> &clients() const { return m_clients; }
    qint64 clock() const { return m_clock.elapsed(); }
    // Lines received on a connection that start with the given command.
    QByteArrayList received(int client, const QByteArray &command) const;

Q_SIGNALS:
    void lineReceived(int client, const QByteArray &line);

private:
    void onNewConnection();
    void onReadyRead(int client);
    void handleDefault(int client, const QByteArray &line);

    QTcpServer m_server;
    QElapsedTimer m_clock;
    QList<Client> m_clients;
    Script m_script;
};
