#pragma once

#include "ircctcplimiter.h"
#include "ircmessage.h"
#include "ircsettings.h"
#include "irctokenbucket.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <deque>

class QSslSocket;

// One client's link to an IRC server and its channel: logs in (a taken nick
// gives way to NICK_, NICK__, ...), joins, answers PINGs, finds a silent
// dead link by its own PING, reconnects with backoff and joins again. What
// it is given to say waits in a bounded queue, in order, and goes out paced
// by a token bucket once the link is up. A line leaves the queue only when
// the server is known to have read it (the PONG to a PING written after it
// has come back), so a drop loses no line; one that the server read just
// before the drop may go out twice.
class IrcConnection : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Connecting, Registering, Joining, Up, Rejoining, Waiting, Stopped };

    explicit IrcConnection(IrcSettings settings, QObject *parent = nullptr);
    ~IrcConnection() override;

    void start();
    // Says QUIT and closes; nothing reconnects after it.
    void stop(const QString &quitMessage = QString());
    // Ends a wait before the next reconnect at once.
    void reconnectNow();

    // Queues a PRIVMSG; false, and nothing queued, when the queue is full.
    // The text is split to the server's line length.
    bool sendMessage(const QString &target, const QString &text);

    State state() const { return m_state; }
    bool isUp() const { return m_state == State::Up; }
    QString nick() const { return m_nick; }
    const IrcSettings &settings() const { return m_settings; }
    // Lines of the callers that are not yet known to have reached the server.
    qsizetype backlog() const { return m_counted; }
    qsizetype unwritten() const { return qsizetype(m_pending.size()); }
    // The most text one PRIVMSG to target can carry, in bytes, for the
    // source the server will put before it when it relays the line.
    qsizetype textLimit(const QString &target) const;

    bool isChannel(const QString &name) const;
    bool isMe(const QString &name) const;

Q_SIGNALS:
    // Logged in and in the channel.
    void linkUp();
    // A drop, or an attempt that failed; the reason is for people.
    void linkDown(const QString &reason);
    void ownNickChanged(const QString &nick);
    // Everything written so far has reached the server.
    void backlogCleared();

    void publicMessage(const QString &nick, const QString &text);
    void privateMessage(const QString &nick, const QString &text);
    void action(const QString &nick, const QString &text, bool toMe);
    void memberJoined(const QString &nick);
    void memberParted(const QString &nick, const QString &reason);
    void memberQuit(const QString &nick, const QString &reason);
    void memberKicked(const QString &nick, const QString &by, const QString &reason);
    void memberRenamed(const QString &from, const QString &to);

    // Every line as it came, without its line end.
    void lineReceived(const QByteArray &line);

private:
    struct Outgoing
    {
        QByteArray command; // PRIVMSG, or NOTICE for a CTCP answer
        QString target;
        QString text;
        bool counted = true; // the first piece of a caller's line
    };

    void connectNow();
    void onTransportReady();
    void onReadyRead();
    void onSocketError();
    void handle(const IrcMessage &m);
    void handleMessage(const IrcMessage &m, bool notice);
    void handleNumeric(const IrcMessage &m);
    void becomeUp();
    void tryNextNick(bool tooLong);
    void fail(const QString &reason);
    void drop(const QString &reason);
    void pump();
    void writeNow(const IrcMessage &m);
    void requeueUnconfirmed();
    void sendKeepalive();
    void answerCtcp(const QString &nick, const IrcText::Ctcp &request);
    QString text(const QByteArray &bytes) const { return IrcText::decode(bytes); }
    QByteArray wire(const QString &s) const { return IrcText::encode(s, m_settings.encoding); }
    QString where() const;

    IrcSettings m_settings;
    State m_state = State::Idle;
    QPointer<QSslSocket> m_socket;
    QByteArray m_in;

    QString m_nick;
    QString m_announcedNick;   // the nick ownNickChanged last told of
    int m_nickAttempt = 0;
    qsizetype m_nickLimit = 0; // learned from a refused fallback; 0 for none
    QByteArray m_selfPrefix;   // nick!user@host as the server relays us
    bool m_rfc1459 = true;
    QString m_problem;         // why the current attempt will end

    QElapsedTimer m_clock;
    IrcTokenBucket m_bucket;
    IrcCtcpLimiter m_ctcpLimiter;
    std::deque<Outgoing> m_pending;
    std::deque<Outgoing> m_unconfirmed;
    qsizetype m_counted = 0;
    int m_ctcpPending = 0;
    quint64 m_pingSerial = 0;
    QByteArray m_ackToken;         // the PING that will confirm ...
    qsizetype m_ackCovers = 0;     // ... this many unconfirmed lines
    int m_backoffMs;

    QTimer m_loginTimer;
    QTimer m_idleTimer;
    QTimer m_pongTimer;
    QTimer m_reconnectTimer;
    QTimer m_rejoinTimer;
    QTimer m_sendTimer;
    QTimer m_regainTimer;
};
